// The page's rendering of a topic: a small topic made by hand shows each thing the HTML must
// carry (regions, hotspots by kind, escaping, tables, borders, damage, pictures), and the demo
// file's contents topic renders with its jumps.
#include <gtest/gtest.h>

#include "help/help_file.hpp"
#include "help/topic_html.hpp"
#include "testdata.hpp"

namespace help {
namespace {

// The defaults of -1 mean no hotspot and no font of its own. Other values are indexes: `jump` into
// the topic's `jumps`, `font` into the font list handed to `topic_html`.
Run text(std::string s, int jump = -1, int font = -1) {
    Run r;
    r.text = std::move(s);
    r.jump = jump;
    r.font = font;
    return r;
}

Paragraph paragraph(std::vector<Run> runs) {
    Paragraph p;
    p.runs = std::move(runs);
    return p;
}

// The order of the jumps matters here: their places 0, 1 and 2 are the `jump` values of the runs
// below and come out again as `data-jump` numbers. Reordering them breaks the class checks of the
// test.
Topic sample() {
    Topic t;
    Jump jump, popup, hidden;
    jump.topic = 1;
    popup.kind = Jump::Kind::Popup;
    popup.topic = 2;
    hidden.topic = 3;
    hidden.visible = false;
    t.jumps = {jump, popup, hidden};
    Paragraph title = paragraph({text("Title")});
    // Puts the title in the fixed region, so it must appear in one rendering and be absent from
    // the other.
    title.non_scrolling = true;
    t.paragraphs.push_back(title);
    t.paragraphs.push_back(paragraph({text("a < b & \"c\""), text("go", 0), text("word", 1),
                                      text("quiet", 2), text("big", -1, 0)}));
    Table table;
    table.columns = {{0, 100}, {0, 300}};
    t.tables.push_back(table);
    // The loop sets only the table and the column, 0, 1, 0, 1, so the row break has to come from
    // the column starting again at 0: four cells make two rows, and cell3 ends the second.
    for (int cell = 0; cell < 4; ++cell) {
        Paragraph p = paragraph({text("cell" + std::to_string(cell))});
        p.table = 0;
        p.column = cell % 2;
        t.paragraphs.push_back(p);
    }
    Paragraph boxed = paragraph({text("boxed")});
    boxed.border.box = true;
    t.paragraphs.push_back(boxed);
    for (int i = 0; i < 2; ++i) { // damage over two records shows once
        Paragraph damaged;
        damaged.damage = "bad <record>";
        t.paragraphs.push_back(damaged);
    }
    Picture picture;
    picture.width = 3;
    picture.height = 2;
    // One value for each pixel: 3 times 2 makes 6. A change of width or height has to change this
    // count too.
    picture.argb.assign(6, 0xFF000000);
    t.pictures.push_back(picture);
    Run shown;
    shown.kind = Run::Kind::Picture;
    shown.picture = 0;
    t.paragraphs.push_back(paragraph({shown}));
    return t;
}

// The search goes on one character after each hit, so overlapping matches would count too. An
// empty needle is not meant for it, as it matches everywhere.
std::size_t count(const std::string& haystack, const std::string& needle) {
    std::size_t n = 0;
    for (std::size_t at = haystack.find(needle); at != std::string::npos;
         at = haystack.find(needle, at + 1))
        ++n;
    return n;
}

TEST(TopicHtml, CarriesWhatTheDesktopViewerShows) {
    Font big;
    big.points = 14;
    big.bold = true;
    big.rgb = 0x800000;
    const Topic topic = sample();
    // The last argument picks the region: true renders the non-scrolling paragraphs, false the
    // scrolling ones. The single entry of the font list is font 0, which the "big" run names.
    const std::string fixed = topic_html(topic, {big}, true);
    const std::string page = topic_html(topic, {big}, false);

    EXPECT_NE(fixed.find("Title"), std::string::npos);
    EXPECT_EQ(page.find("Title"), std::string::npos);
    EXPECT_NE(page.find("a &lt; b &amp; &quot;c&quot;"), std::string::npos);
    // A visible topic jump, a popup and an invisible hotspot get different classes, but all keep
    // their `data-jump` index, so the invisible one still works as a link.
    EXPECT_NE(page.find("class=\"jump\" data-jump=\"0\""), std::string::npos) << page;
    EXPECT_NE(page.find("class=\"popup\" data-jump=\"1\""), std::string::npos);
    EXPECT_NE(page.find("class=\"plain\" data-jump=\"2\""), std::string::npos);
    EXPECT_NE(page.find("font-size:14.0pt;font-weight:bold;color:#800000\">big"),
              std::string::npos);
    // Column widths turn from points into pixels at 4/3: 100 gives 133.3 and 300 gives 400.0.
    EXPECT_NE(page.find("<col style=\"width:133.3px\"><col style=\"width:400.0px\">"),
              std::string::npos);
    EXPECT_EQ(count(page, "<tr>"), 2u);
    EXPECT_NE(page.find("<td><p style=\"text-align:left;margin:0.0px 0.0px 0.0px 0.0px\">cell3"),
              std::string::npos);
    EXPECT_NE(page.find("class=\"frame\""), std::string::npos);
    // The two damaged paragraphs carry the same text and stand next to each other, so one mark
    // stands for both.
    EXPECT_EQ(count(page, "class=\"damage\""), 1u);
    EXPECT_NE(page.find("title=\"bad &lt;record&gt;\""), std::string::npos);
    EXPECT_NE(page.find("<canvas data-picture=\"0\" width=\"3\" height=\"2\">"), std::string::npos);
}

// A region with nothing in it must give a truly empty string, not an empty wrapper.
TEST(TopicHtml, RegionWithoutParagraphsIsEmpty) {
    Topic topic;
    topic.paragraphs.push_back(paragraph({text("only scrolling")}));
    EXPECT_EQ(topic_html(topic, {}, true), "");
}

TEST(TopicHtml, DemoContentsTopicLinksItsPages) {
    const HelpFile file = HelpFile::open(testing::demo_help().string());
    const Topic contents = file.topic(static_cast<std::size_t>(file.contents_topic()));
    const std::string page = topic_html(contents, file.fonts(), false);
    EXPECT_NE(page.find("もんだいの えらびかた"), std::string::npos);
    EXPECT_GE(count(page, "data-jump="), 3u);
}

} // namespace
} // namespace help
