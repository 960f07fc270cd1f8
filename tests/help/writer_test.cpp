// The writer's files read back by the reader, and the committed demo help file.
#include <gtest/gtest.h>

#include <algorithm>

#include "help/help_file.hpp"
#include "help/writer/hlp_writer.hpp"
#include "testdata.hpp"

namespace help {
namespace {

using testing::demo_help;
using testing::read_bytes;

// The text from which the demo help file is made; the first test below holds the two together.
std::filesystem::path demo_source() {
    return std::filesystem::path(SORANIKA_SOURCE_DIR) / "demo" / "help" / "soranika.hlpsrc";
}

// Compares whole files byte for byte, so the writer must give the same output for the same source
// on every run. A change in its layout also fails here until the demo file is written anew.
TEST(DemoHelp, RegeneratingFromTheSourceGivesTheCommittedBytes) {
    std::string built = writer::write_help(writer::parse_source(read_bytes(demo_source())));
    EXPECT_TRUE(built == read_bytes(demo_help()))
        << "demo/soranika.HLP is stale: run soranika-hlpwrite demo/help/soranika.hlpsrc "
           "demo/soranika.HLP";
}

TEST(DemoHelp, ReadsBackAsJapaneseTopicsWithWorkingJumps) {
    HelpFile file = HelpFile::open(demo_help().string());
    // The parsed source serves as the list of expected topics, so the loop below needs no change
    // when the demo gains a topic.
    writer::Source source = writer::parse_source(read_bytes(demo_source()));
    EXPECT_EQ(file.charset(), Charset::Japanese);
    EXPECT_EQ(file.title(), "ソラニカ の ヘルプ");
    // Must stop the test on a mismatch, as the loop below uses the source's indexes on the file.
    ASSERT_EQ(file.topic_count(), source.topics.size());
    EXPECT_EQ(file.topic_title(file.contents_topic()), "もくじ");
    for (std::size_t i = 0; i < source.topics.size(); ++i) {
        EXPECT_EQ(file.topic_title(i), source.topics[i].title);
        // Topics are numbered in the order of the source, so the context of the source's topic i
        // must lead to i.
        EXPECT_EQ(file.topic_for_context(source.topics[i].context), static_cast<int>(i));
    }
    Topic contents = file.topic(file.contents_topic());
    // Collects the titles behind the ordinary jumps in the order of the text; popups and macros
    // are left out.
    std::vector<std::string> targets;
    for (const Paragraph& p : contents.paragraphs)
        for (const help::Run& r : p.runs)
            if (r.jump >= 0 && contents.jumps[r.jump].kind == Jump::Kind::Topic)
                targets.push_back(file.topic_title(contents.jumps[r.jump].topic));
    EXPECT_EQ(targets,
              (std::vector<std::string>{"もんだいの えらびかた", "こたえの みかた", "３たくで やる",
                                        "タイムアタック", "え・ぶん・おとを みる",
                                        "ことばの せつめい", "おうちの かたへ"}));
    // Every hotspot of the demo leads somewhere: a topic of the file, or a macro.
    for (std::size_t i = 0; i < file.topic_count(); ++i)
        for (const Jump& j : file.topic(i).jumps)
            EXPECT_TRUE(j.kind == Jump::Kind::Macro ? !j.macro.empty() : j.topic >= 0)
                << file.topic_title(i);
    EXPECT_FALSE(file.keywords().empty());
}

// A source large enough for several topic blocks and index pages in every B+ tree.
writer::Source big_source(int topics) {
    writer::Source source;
    source.title = "おおきな ヘルプ";
    // Names the context of topic 0, as each topic below gets "t" and its number.
    source.contents = "t0";
    for (int t = 0; t < topics; ++t) {
        writer::SourceTopic topic;
        topic.context = "t" + std::to_string(t);
        topic.title = "トピック " + std::to_string(t);
        for (int p = 0; p < 6; ++p) {
            writer::SourceParagraph para;
            // Only the first of the six paragraphs is a heading.
            para.heading = p == 0;
            // The tab splits this span into text, tab, text when it is read back, and paragraph 2
            // is the bold one. The number varies the text between topics: topic 1 gets 919, topic
            // 2 gets 838.
            para.spans.push_back({"だい" + std::to_string(p) +
                                      "だんらく。\tもんだいを よく よんでね。 " +
                                      std::to_string(t * 7919 % 1000),
                                  p == 2});
            // Each topic links to the next and the last one back to t0: with 600 topics, (599 + 1)
            // % 600 is 0. So every target exists, however many topics are asked for.
            para.spans.push_back({"つぎへ", false, writer::Span::Link::Jump,
                                  "t" + std::to_string((t + 1) % topics)});
            topic.paragraphs.push_back(para);
        }
        source.topics.push_back(topic);
    }
    return source;
}

TEST(Writer, LargeFilesRoundTripAcrossBlocksAndTreePages) {
    writer::Source source = big_source(600);
    std::string bytes = writer::write_help(source);
    // More than 12288 bytes, to be sure that the file did not stay small enough to fit into a few
    // blocks.
    EXPECT_GT(bytes.size(), 3u * 4096);
    HelpFile file = HelpFile::from_bytes(bytes);
    ASSERT_EQ(file.topic_count(), source.topics.size());
    // Samples every 37th topic, from 0 to 592, which gives 17 topics spread over the whole file.
    for (std::size_t t = 0; t < source.topics.size(); t += 37) {
        EXPECT_EQ(file.topic_title(t), source.topics[t].title);
        EXPECT_EQ(file.topic_for_context(source.topics[t].context), static_cast<int>(t));
        Topic topic = file.topic(t);
        ASSERT_EQ(topic.paragraphs.size(), 7u); // the title, then the six written
        // The title takes place 0, so this is the source's paragraph 2, the bold one.
        const Paragraph& p = topic.paragraphs[3];
        // Text, tab and text from the first span, then the link.
        ASSERT_EQ(p.runs.size(), 4u);
        EXPECT_EQ(p.runs[0].text, "だい2だんらく。");
        EXPECT_EQ(p.runs[1].kind, Run::Kind::Tab);
        // The run only holds a font index, so bold has to be looked up in the file's font table.
        EXPECT_TRUE(file.fonts().at(p.runs[2].font).bold);
        EXPECT_EQ(topic.jumps.at(p.runs[3].jump).topic,
                  static_cast<int>((t + 1) % source.topics.size()));
    }
}

TEST(WriterSource, ReadsEveryFeatureOfTheTextFormat) {
    // In a link, ">" is followed by a window, "@" by a file and "!" by a macro. The context c is
    // defined nowhere in this text, and is accepted because the link names another file.
    writer::Source s = writer::parse_source(
        "version = 4.0\n"
        "title = T\n"
        "window = gloss | ことば | 600 50 380 500 | #FFFFE0 | #C0E0FF\n"
        "macro = BrowseButtons()\n"
        "== a A\n"
        "@keywords いち; に\n"
        "@alinks x\n"
        "@browse how:010\n"
        "@macro JumpContents()\n"
        "[box; tabs 60 120; spacing 18] **b**[[j|b>gloss]]{{p|b}}[[m|!Search()]]<<k|Back()>>\n"
        "{{o|c@other.hlp}}\n"
        "== b B\n");
    EXPECT_EQ(s.version, writer::Source::Version::V40);
    ASSERT_EQ(s.windows.size(), 1u);
    EXPECT_EQ(s.windows[0].caption, "ことば");
    EXPECT_EQ(s.windows[0].height, 500);
    EXPECT_EQ(s.windows[0].non_scrolling_rgb, 0xC0E0FFu);
    EXPECT_EQ(s.macros, std::vector<std::string>{"BrowseButtons()"});
    const writer::SourceTopic& a = s.topics.at(0);
    EXPECT_EQ(a.keywords, (std::vector<std::string>{"いち", "に"}));
    EXPECT_EQ(a.alinks, std::vector<std::string>{"x"});
    EXPECT_EQ(a.browse, "how:010");
    EXPECT_EQ(a.macros, std::vector<std::string>{"JumpContents()"});
    // The two lines follow each other without a blank line, so each line is a paragraph of its
    // own.
    ASSERT_EQ(a.paragraphs.size(), 2u);
    const writer::SourceParagraph& p = a.paragraphs[0];
    EXPECT_TRUE(p.box);
    EXPECT_EQ(p.tabs, (std::vector<int>{60, 120}));
    EXPECT_EQ(p.line_spacing, 18);
    // The blank after the options in brackets makes no span; the bold text is the first of the
    // five.
    ASSERT_EQ(p.spans.size(), 5u);
    EXPECT_TRUE(p.spans[0].bold);
    using Link = writer::Span::Link;
    EXPECT_EQ(p.spans[1].link, Link::Jump);
    EXPECT_EQ(p.spans[1].window, "gloss");
    EXPECT_EQ(p.spans[2].link, Link::Popup);
    EXPECT_EQ(p.spans[3].link, Link::Macro);
    EXPECT_EQ(p.spans[3].target, "Search()");
    EXPECT_EQ(p.spans[4].link, Link::Button);
    EXPECT_EQ(p.spans[4].text, "k");
    const writer::Span& other = a.paragraphs[1].spans.at(0);
    // The target is split at "@", and neither part keeps the sign.
    EXPECT_EQ(other.file, "other.hlp");
    EXPECT_EQ(other.target, "c");
}

// A source that must be refused, and a piece of the expected error message.
struct BadSource {
    const char* text;
    const char* message;
};

class WriterSourceErrors : public ::testing::TestWithParam<BadSource> {};

// The parser must throw a `std::runtime_error`. Another kind of exception is not caught here, and
// gtest counts it as a failure.
TEST_P(WriterSourceErrors, AreReportedWithWhatIsWrong) {
    try {
        writer::parse_source(GetParam().text);
        FAIL() << "accepted: " << GetParam().text;
    } catch (const std::runtime_error& e) {
        // Looks for a part of the message only, so its wording may change around that part.
        EXPECT_NE(std::string(e.what()).find(GetParam().message), std::string::npos) << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sources, WriterSourceErrors,
    ::testing::Values(BadSource{"title = x\n", "no topics"},
                      BadSource{"== a A\n[[go|nowhere]]\n", "unknown context nowhere"},
                      BadSource{"== a A\n== a B\n", "defined twice"},
                      BadSource{"== a A\n[[go]]\n", "line 2"},
                      BadSource{"== a A\n**open\n", "line 2"},
                      BadSource{"== bad-name A\n", "line 1"},
                      BadSource{"colour = red\n== a A\n", "unknown setting"},
                      BadSource{"contents = b\n== a A\n", "contents names unknown"},
                      BadSource{"version = 2.0\n== a A\n", "version is"},
                      BadSource{"== a A\n[[go|a>nowhere]]\n", "unknown window nowhere"},
                      BadSource{"window = w | W | 1 2 3 | #FFFFFF | #FFFFFF\n== a A\n", "x y w h"},
                      BadSource{"== a A\n[frame] text\n", "unknown paragraph option"},
                      BadSource{"== a A\n@colour red\n", "unknown topic attribute"},
                      BadSource{"== a A\n{{popup|a\n", "link without }}"}));

} // namespace
} // namespace help
