// A teacher's link for a 50-question set: gathering the set and a small text attachment from
// disk, the link, and its QR code picture, against the goal of 50 ms; and a child's side,
// reading the link back (inflate, checks, the program's reader) before anything is written.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "setlink/link.hpp"
#include "setlink/qr_code.hpp"
#include "setlink/set_files.hpp"
#include "text/sjis.hpp"

namespace {

namespace fs = std::filesystem;

// Fifty questions of the length children's sets have (the demo's are shorter), each field
// different, so that deflate finds no easy repeats.
struct Scene {
    fs::path folder =
        fs::temp_directory_path() / ("soranika-link-bench-" + std::to_string(getpid()));
    std::string set_path = (folder / "kurasu.TXT").string();

    Scene() {
        fs::create_directories(folder);
        std::string bytes = text::sjis("2ねん1くみ かんじ") + "\r\n";
        const char* kanji[] = {"山", "川", "森", "林", "空", "雨", "花", "草", "虫", "犬"};
        for (int i = 1; i <= 50; ++i) {
            const std::string n = std::to_string(i), k = kanji[i % 10], l = kanji[(i * 3) % 10];
            for (const std::string& field :
                 {n + "。「" + k + l + "」の よみかたは？", k + l + "（" + n + "）", "やま" + n,
                  "かわ" + n, "もり" + n, std::to_string(i % 3 + 1),
                  i == 1 ? std::string("yomi.doc") : "", std::string()})
                bytes += text::sjis(field) + "\r\n";
        }
        std::ofstream(set_path, std::ios::binary) << bytes;
        std::ofstream(folder / "yomi.doc", std::ios::binary) << text::sjis("よみかたの ひょう");
    }
    ~Scene() { fs::remove_all(folder); }
};

void LinkAndCodeOf50Questions(benchmark::State& state) {
    Scene scene;
    std::size_t link_size = 0, side = 0;
    for (auto _ : state) {
        const auto gathered = setlink::gather_set(scene.set_path);
        const auto made = setlink::make_link("https://school.example/soranika/", gathered.entries);
        const auto code = setlink::qr_encode(made.link);
        std::string bmp;
        if (code) bmp = setlink::qr_bmp(*code, setlink::qr_scale(*code));
        benchmark::DoNotOptimize(bmp);
        link_size = made.link.size();
        side = code ? std::size_t(code->modules) : 0;
    }
    state.counters["link_bytes"] = double(link_size);
    state.counters["qr_modules"] = double(side);
}
BENCHMARK(LinkAndCodeOf50Questions)->Unit(benchmark::kMillisecond);

void ReadingTheLink(benchmark::State& state) {
    Scene scene;
    const auto made = setlink::make_link("x", setlink::gather_set(scene.set_path).entries);
    const std::string fragment = made.link.substr(made.link.find('#') + 1);
    for (auto _ : state) benchmark::DoNotOptimize(setlink::read_fragment(fragment));
}
BENCHMARK(ReadingTheLink)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
