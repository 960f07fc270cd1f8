// Opening a help file of about 500 KB and decoding its contents topic, as pressing the help
// button does, and then every topic and the keyword index. The goal for the whole file is
// under 30 ms, with memory within eight times the file's size.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <random>

#include "help/help_file.hpp"
#include "help/writer/hlp_writer.hpp"

namespace {

// Varied Japanese text, so that LZ77 packs it about as well as real help text.
help::writer::Source varied_source(std::size_t topics) {
    const char* words[] = {"もんだい", "こたえ", "えらぶ", "ボタン",   "おします", "つぎ",
                           "まえ",     "タイム", "びょう", "せいかい", "ファイル", "まど"};
    std::mt19937 random(7);
    help::writer::Source source;
    source.title = "おおきな ヘルプ";
    for (std::size_t t = 0; t < topics; ++t) {
        help::writer::SourceTopic topic;
        topic.context = "t" + std::to_string(t);
        topic.title = "トピック " + std::to_string(t);
        topic.keywords = {words[t % 12], words[(t + 5) % 12] + std::to_string(t % 50)};
        topic.browse = "all:" + std::to_string(100000 + t);
        for (int p = 0; p < 8; ++p) {
            help::writer::SourceParagraph para;
            std::string text;
            for (int w = 0; w < 12; ++w)
                text += std::string(words[random() % 12]) + std::to_string(random() % 100) + " ";
            para.spans.push_back({text, p % 3 == 0});
            para.spans.push_back({"つぎへ", false, help::writer::Span::Link::Jump,
                                  "t" + std::to_string((t + 1) % topics)});
            para.spans.push_back({"ヘルプ", false, help::writer::Span::Link::Macro, "Search()"});
            topic.paragraphs.push_back(para);
        }
        source.topics.push_back(topic);
    }
    return source;
}

const std::string& big_help_file() {
    static const std::string bytes = [] {
        // A small file first tells how many topics make 500 KB.
        std::size_t small = help::writer::write_help(varied_source(200)).size();
        return help::writer::write_help(varied_source(200 * 500 * 1024 / small));
    }();
    return bytes;
}

void OpenAndShowContents(benchmark::State& state) {
    const std::string& bytes = big_help_file();
    std::size_t live = 0;
    for (auto _ : state) {
        std::size_t before = mallinfo2().uordblks;
        help::HelpFile file = help::HelpFile::from_bytes(bytes);
        help::Topic contents = file.topic(file.contents_topic());
        live = mallinfo2().uordblks - before;
        benchmark::DoNotOptimize(contents);
    }
    state.counters["file_bytes"] = static_cast<double>(bytes.size());
    state.counters["memory_per_file_byte"] = static_cast<double>(live) / bytes.size();
}
BENCHMARK(OpenAndShowContents)->Unit(benchmark::kMillisecond);

void OpenAndReadEveryTopic(benchmark::State& state) {
    const std::string& bytes = big_help_file();
    std::size_t peak = 0;
    std::size_t topics = 0;
    for (auto _ : state) {
        std::size_t before = mallinfo2().uordblks;
        help::HelpFile file = help::HelpFile::from_bytes(bytes);
        std::vector<help::Keyword> keywords = file.keywords();
        peak = mallinfo2().uordblks - before;
        for (std::size_t i = 0; i < file.topic_count(); ++i) {
            help::Topic topic = file.topic(i);
            benchmark::DoNotOptimize(topic);
        }
        topics = file.topic_count();
        benchmark::DoNotOptimize(keywords);
    }
    state.counters["file_bytes"] = static_cast<double>(bytes.size());
    state.counters["topics"] = static_cast<double>(topics);
    state.counters["memory_per_file_byte"] = static_cast<double>(peak) / bytes.size();
}
BENCHMARK(OpenAndReadEveryTopic)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
