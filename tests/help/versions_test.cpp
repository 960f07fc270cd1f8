// Files of each version made by the writer, with each feature, read back: jumps, popups and
// macro hotspots, secondary windows, keywords, browse sequences, the non-scrolling region and
// paragraph layout.
#include <gtest/gtest.h>

#include <algorithm>

#include "help/help_file.hpp"
#include "help/writer/hlp_writer.hpp"

namespace help {
namespace {

using writer::Source;
using writer::Span;

// Ends each paragraph with a newline and joins the runs without a separator. The title is a
// paragraph of its own in a topic read back, so the result starts with the title line.
std::string plain_text(const Topic& topic) {
    std::string out;
    for (const Paragraph& p : topic.paragraphs) {
        for (const help::Run& r : p.runs) out += r.text;
        out += '\n';
    }
    return out;
}

writer::SourceParagraph paragraph(std::vector<Span> spans) {
    writer::SourceParagraph p;
    p.spans = std::move(spans);
    return p;
}

// Fills only the shown text; the other members keep their defaults, which make a span that is
// neither bold nor a hotspot.
Span text(std::string s) {
    return {std::move(s)};
}
// The values go in by position: shown text, bold, kind of link, target, window, file. A new member
// in the middle of `Span` would shift them.
Span link(Span::Link kind, std::string shown, std::string target, std::string window = "",
          std::string file = "") {
    return {std::move(shown), false, kind, std::move(target), std::move(window), std::move(file)};
}

writer::SourceTopic topic(std::string context, std::string title,
                          std::vector<writer::SourceParagraph> paragraphs) {
    writer::SourceTopic t;
    t.context = std::move(context);
    t.title = std::move(title);
    t.paragraphs = std::move(paragraphs);
    return t;
}

// Topics 0 to 3: contents, two how-to topics in a browse sequence, a glossary entry.
Source feature_source(Source::Version version) {
    // The 3.0 source leaves out secondary windows, startup macros and links that name a window or
    // another file, and the tests expect less of that version in the same places.
    bool v30 = version == Source::Version::V30;
    Source s;
    s.version = version;
    s.title = "きのう";
    s.contents = "top";
    if (!v30) {
        // By position: name, caption, x, y, width, height, then the colour of the scrolling part
        // and that of the non-scrolling region. SecondaryWindowsAndStartupMacros reads each one
        // back.
        s.windows.push_back({"gloss", "ことばの まど", 600, 50, 380, 500, 0xFFFFE0, 0xC0E0FF});
        s.macros.push_back("BrowseButtons()");
    }
    // The order of the links is the order in which the hotspot test expects the jumps: macro,
    // topic, popup, and after 3.0 three more. Insert new links at the end or renumber that test.
    std::vector<Span> links = {link(Span::Link::Macro, "さがす", "Search()"),
                               text(" のあとも よめる。"),
                               link(Span::Link::Jump, "やりかた", "how1"), text(" と "),
                               link(Span::Link::Popup, "ことば", "gloss")};
    if (!v30) {
        links.push_back(link(Span::Link::Jump, "まどで", "gloss", "gloss"));
        links.push_back(link(Span::Link::Popup, "ほかの", "other", "", "other.hlp"));
        links.push_back(link(Span::Link::Jump, "ほかのまど", "other", "main", "other.hlp"));
    }
    s.topics.push_back(topic("top", "もくじ", {paragraph(links)}));
    // The tab character becomes a run of its own, so this one span is read back as three runs:
    // text, tab, text.
    writer::SourceParagraph layout = paragraph({text("ひだり\tみぎ")});
    layout.box = true;
    layout.tabs = {60, 120};
    layout.line_spacing = 18;
    s.topics.push_back(topic("how1", "やりかた 1",
                             {layout, paragraph({link(Span::Link::Button, "もどる", "Back()")})}));
    s.topics.push_back(topic("how2", "やりかた 2", {paragraph({text("つぎの ページ")})}));
    s.topics.push_back(topic("gloss", "ことば", {paragraph({text("ことばの いみ")})}));
    // "つかいかた" stands in topics 0, 1 and 2, to show that one keyword gathers all its topics, while
    // "もくじ" and "ボタン" belong to one topic each.
    s.topics[0].keywords = {"もくじ", "つかいかた"};
    s.topics[1].keywords = {"つかいかた", "ボタン"};
    s.topics[2].keywords = {"つかいかた"};
    // Read back through `keywords('A')`, apart from the ordinary keywords.
    s.topics[3].alinks = {"glossary"};
    // Both topics share "howto", and 010 sorts before 020, so topic 1 leads to topic 2 and back.
    s.topics[1].browse = "howto:010";
    s.topics[2].browse = "howto:020";
    s.topics[2].macros = {"JumpContents()"};
    return s;
}

std::string version_name(Source::Version v) {
    return v == Source::Version::V30 ? "v30" : v == Source::Version::V31 ? "v31" : "v40";
}

// Writes the feature source in the version of the parameter and reads it back from memory. gtest
// makes a new fixture for each test, so no test sees a file another one has used.
class EveryVersion : public ::testing::TestWithParam<Source::Version> {
protected:
    HelpFile file = HelpFile::from_bytes(writer::write_help(feature_source(GetParam())));
    bool v30() const { return GetParam() == Source::Version::V30; }
};

TEST_P(EveryVersion, OpensWithTitlesAndContents) {
    // Indexed by the value of the enumerator, so this works only while V30, V31 and V40 have the
    // values 0, 1 and 2. V40, for one, picks 33.
    const int minors[] = {15, 21, 33};
    EXPECT_EQ(file.version_minor(), minors[static_cast<int>(GetParam())]);
    EXPECT_EQ(file.charset(), Charset::Japanese);
    EXPECT_EQ(file.title(), "きのう");
    EXPECT_TRUE(file.problems().empty());
    ASSERT_EQ(file.topic_count(), 4u);
    EXPECT_EQ(file.topic_title(3), "ことば");
    EXPECT_EQ(file.contents_topic(), 0);
    EXPECT_EQ(file.topic_for_context("how2"), 2);
    // Topics are decoded one by one here, as an empty problem list alone does not look into each
    // topic.
    for (std::size_t i = 0; i < file.topic_count(); ++i) EXPECT_FALSE(file.topic(i).damaged());
}

TEST_P(EveryVersion, HotspotsKeepTheirTextAndLeadToTheirTargets) {
    Topic top = file.topic(0);
    // The spans run together without separators, so the text also shows that no hotspot swallowed
    // or lost characters of its neighbours.
    std::string expected = "もくじ\nさがす のあとも よめる。やりかた と ことば";
    if (!v30()) expected += "まどでほかのほかのまど";
    EXPECT_EQ(plain_text(top), expected + "\n");
    // The pointers lead into `top.jumps`, so `top` has to stay alive and unchanged until the last
    // check.
    std::vector<const Jump*> jumps;
    // Paragraph 0 is the title, so the links are in paragraph 1. Runs of plain text have jump -1
    // and drop out, which leaves the jumps in the order of the text.
    for (const help::Run& r : top.paragraphs.at(1).runs)
        if (r.jump >= 0) jumps.push_back(&top.jumps.at(r.jump));
    // Stops the test on a wrong count, as the checks below index the vector directly.
    ASSERT_EQ(jumps.size(), v30() ? 3u : 6u);
    EXPECT_EQ(jumps[0]->kind, Jump::Kind::Macro);
    EXPECT_EQ(jumps[0]->macro, "Search()");
    EXPECT_EQ(jumps[1]->kind, Jump::Kind::Topic);
    EXPECT_EQ(jumps[1]->topic, 1);
    EXPECT_EQ(jumps[2]->kind, Jump::Kind::Popup);
    EXPECT_EQ(jumps[2]->topic, 3);
    // A 3.0 file has only the first three jumps; index 3 would be out of range.
    if (v30()) return;
    EXPECT_EQ(jumps[3]->kind, Jump::Kind::Topic);
    EXPECT_EQ(jumps[3]->topic, 3);
    EXPECT_EQ(jumps[3]->window, "gloss");
    EXPECT_EQ(jumps[4]->kind, Jump::Kind::Popup);
    EXPECT_EQ(jumps[4]->file, "other.hlp");
    // A topic number counts within this file, so a target in another file stays at -1 and is known
    // by the file name.
    EXPECT_EQ(jumps[4]->topic, -1);
    EXPECT_EQ(jumps[5]->window, "main");
    EXPECT_EQ(jumps[5]->file, "other.hlp");
}

TEST_P(EveryVersion, KeywordsLeadToTheTopicsThatCarryThem) {
    std::vector<Keyword> k = file.keywords();
    ASSERT_EQ(k.size(), 3u);
    // Shift-JIS order: hiragana before katakana.
    EXPECT_EQ(k[0].word, "つかいかた");
    // The topics come in ascending order without repeats.
    EXPECT_EQ(k[0].topics, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(k[1].word, "もくじ");
    EXPECT_EQ(k[1].topics, (std::vector<int>{0}));
    EXPECT_EQ(k[2].word, "ボタン");
    EXPECT_EQ(k[2].topics, (std::vector<int>{1}));
    std::vector<Keyword> a = file.keywords('A');
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(a[0].word, "glossary");
    EXPECT_EQ(a[0].topics, (std::vector<int>{3}));
    // Asking for a keyword letter that the file has no table for gives an empty list, not an
    // error.
    EXPECT_TRUE(file.keywords('B').empty());
}

// Both ends of the sequence are marked by -1, as is a topic outside it, such as the contents
// topic.
TEST_P(EveryVersion, BrowseSequencesAndEntryMacros) {
    Topic first = file.topic(1), second = file.topic(2), outside = file.topic(0);
    EXPECT_EQ(first.browse_previous, -1);
    EXPECT_EQ(first.browse_next, 2);
    EXPECT_EQ(second.browse_previous, 1);
    EXPECT_EQ(second.browse_next, -1);
    EXPECT_EQ(outside.browse_next, -1);
    EXPECT_EQ(second.entry_macros, (std::vector<std::string>{"JumpContents()"}));
    EXPECT_TRUE(first.entry_macros.empty());
}

TEST_P(EveryVersion, ParagraphLayoutButtonsAndTheNonScrollingRegion) {
    Topic t = file.topic(1);
    // The title, the laid-out paragraph and the button. The title takes place 0, so the source's
    // paragraph 0 is found at 1.
    ASSERT_EQ(t.paragraphs.size(), 3u);
    EXPECT_EQ(t.paragraphs[0].non_scrolling, !v30()); // 3.0 topics have no such region
    EXPECT_FALSE(t.paragraphs[1].non_scrolling);
    const Paragraph& p = t.paragraphs[1];
    EXPECT_TRUE(p.border.box);
    EXPECT_DOUBLE_EQ(p.line_spacing, 18);
    ASSERT_EQ(p.tabs.size(), 2u);
    EXPECT_DOUBLE_EQ(p.tabs[1].position, 120);
    ASSERT_EQ(p.runs.size(), 3u);
    EXPECT_EQ(p.runs[1].kind, Run::Kind::Tab);
    const help::Run& button = t.paragraphs[2].runs.at(0);
    // A button is its own kind of run, but it finds its macro through the topic's jumps like any
    // other hotspot.
    EXPECT_EQ(button.kind, Run::Kind::Button);
    EXPECT_EQ(button.text, "もどる");
    EXPECT_EQ(t.jumps.at(button.jump).macro, "Back()");
}

TEST_P(EveryVersion, SecondaryWindowsAndStartupMacros) {
    // The source gave the 3.0 file no windows, so there is nothing to index below.
    if (v30()) {
        EXPECT_TRUE(file.windows().empty());
        return;
    }
    ASSERT_EQ(file.windows().size(), 1u);
    const WindowStyle& w = file.windows()[0];
    EXPECT_EQ(w.name, "gloss");
    EXPECT_EQ(w.caption, "ことばの まど");
    EXPECT_EQ(std::vector<int>({w.x, w.y, w.width, w.height}),
              std::vector<int>({600, 50, 380, 500}));
    EXPECT_EQ(w.rgb, 0xFFFFE0u);
    EXPECT_EQ(w.non_scrolling_rgb, 0xC0E0FFu);
    // Window names are compared without regard to case, and "main" is not an entry of the table,
    // which -1 reports.
    EXPECT_EQ(file.window_index("GLOSS"), 0);
    EXPECT_EQ(file.window_index("main"), -1);
    EXPECT_EQ(file.startup_macros(), std::vector<std::string>{"BrowseButtons()"});
}

// The last argument names the instances v30, v31 and v40; gtest needs these suffixes to be unique
// and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Versions, EveryVersion,
                         ::testing::Values(Source::Version::V30, Source::Version::V31,
                                           Source::Version::V40),
                         [](const auto& info) { return version_name(info.param); });

TEST(Version30, ChainsOverManyBlocksEndAtTheDataEnd) {
    // Adds 300 topics to the four of the feature source, so the last has index 303. The text
    // lengths vary from 40 to 89 letters, which keeps the topics from starting at regular
    // distances.
    Source s = feature_source(Source::Version::V30);
    for (int t = 0; t < 300; ++t)
        s.topics.push_back(topic("extra" + std::to_string(t), "おまけ " + std::to_string(t),
                                 {paragraph({text(std::string(40 + t % 50, 'a')),
                                             link(Span::Link::Jump, "もくじへ", "top")})}));
    HelpFile file = HelpFile::from_bytes(writer::write_help(s));
    // The message is evaluated only when the check fails, and then `front()` has an element to
    // give.
    EXPECT_TRUE(file.problems().empty()) << file.problems().front();
    ASSERT_EQ(file.topic_count(), 304u);
    Topic last = file.topic(303);
    EXPECT_EQ(last.title, "おまけ 299");
    EXPECT_EQ(last.jumps.at(0).topic, 0);
    // The last extra topic has t = 299, so its filler is 40 + 299 % 50 = 89 letters long.
    EXPECT_EQ(plain_text(last), "おまけ 299\n" + std::string(89, 'a') + "もくじへ\n");
}

} // namespace
} // namespace help
