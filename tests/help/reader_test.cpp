// The reader against real help files made by the Windows help compilers.
#include <gtest/gtest.h>

#include <algorithm>

#include "help/help_file.hpp"
#include "testdata.hpp"

namespace help {
namespace {

using testing::testdata;

// All text of a topic, runs joined, paragraphs on lines of their own.
std::string plain_text(const Topic& topic) {
    std::string out;
    for (const Paragraph& p : topic.paragraphs) {
        // Runs of other kinds add nothing, but their paragraph still ends its line, so the line
        // count matches the paragraph count.
        for (const help::Run& r : p.runs) {
            if (r.kind == Run::Kind::Text) out += r.text;
            if (r.kind == Run::Kind::Tab) out += '\t';
        }
        out += '\n';
    }
    return out;
}

// What one sample must yield. The path is relative to the test data folder, and contents_text only
// has to occur somewhere in the contents topic, line breaks included.
struct RealFile {
    const char* path;
    const char* title;
    std::size_t topics;
    const char* contents_title;
    const char* contents_text; // a passage of the contents topic
};

class RealFiles : public ::testing::TestWithParam<RealFile> {};

TEST_P(RealFiles, TitleTopicsAndContents) {
    const RealFile& expected = GetParam();
    // Has to come before the open, which throws OpenError for a path that does not exist.
    SKIP_WITHOUT(testdata(expected.path));
    HelpFile file = HelpFile::open(testdata(expected.path).string());
    EXPECT_EQ(file.version_minor(), 21);
    EXPECT_EQ(file.charset(), Charset::Western);
    EXPECT_EQ(file.title(), expected.title);
    EXPECT_EQ(file.topic_count(), expected.topics);
    // A negative number would mean no contents topic and must not be passed on to topic().
    ASSERT_GE(file.contents_topic(), 0);
    Topic contents = file.topic(file.contents_topic());
    EXPECT_EQ(contents.title, expected.contents_title);
    EXPECT_NE(plain_text(contents).find(expected.contents_text), std::string::npos)
        << plain_text(contents);
    // Every topic decodes.
    for (std::size_t i = 0; i < file.topic_count(); ++i) EXPECT_NO_THROW(file.topic(i)) << i;
}

// The passages span paragraph ends, so they check where paragraphs break as well as what they say.
// Trailing spaces before a "\n" belong to the sample's text and have to stay.
INSTANTIATE_TEST_SUITE_P(
    Hlp, RealFiles,
    ::testing::Values(
        RealFile{"winfile/winfile.hlp", "File Manager Help", 169, "Contents for File Manager Help",
                 "Windows NT File Manager is a tool you can use to organize and work with your "
                 "files and directories. \nTo learn how to use Help, press F1. \nIntroduction\n"
                 "What Is File Manager? \n"},
        RealFile{"osfree-win16/mjb1.hlp", "HlpDemo Help", 4, "Contents",
                 "If this is your first time using HlpDemo, click the mouse here to learn a few "
                 "basics.\n"}));

TEST(RealFile, JumpsLeadToTheTopicsTheirTextNames) {
    SKIP_WITHOUT(testdata("winfile/winfile.hlp"));
    HelpFile file = HelpFile::open(testdata("winfile/winfile.hlp").string());
    Topic contents = file.topic(file.contents_topic());
    int checked = 0;
    for (const Paragraph& p : contents.paragraphs)
        for (const help::Run& r : p.runs)
            if (r.jump >= 0 && r.kind == Run::Kind::Text && r.text.starts_with("What Is File")) {
                // The run's jump is an index into the topic's jumps, and that entry holds the
                // number of the target topic. A negative target must stop the test before it is
                // used to look up a title.
                ASSERT_GE(contents.jumps[r.jump].topic, 0);
                EXPECT_EQ(file.topic_title(contents.jumps[r.jump].topic), "What Is File Manager?");
                ++checked;
            }
    // The checks above run only for a matching run, so without this count a contents topic that
    // lost its links would pass.
    EXPECT_EQ(checked, 1);
    // Titles come from the topic headers and agree with the topic list in |TTLBTREE.
    EXPECT_EQ(file.topic_title(1), "Changing Display Options");
}

TEST(RealFile, BitmapsBesideTheTopicsAreDecoded) {
    SKIP_WITHOUT(testdata("winfile/winfile.hlp"));
    HelpFile file = HelpFile::open(testdata("winfile/winfile.hlp").string());
    Topic topic = file.topic(1); // four bulleted jumps, each with a small arrow picture
    ASSERT_EQ(topic.pictures.size(), 4u);
    for (const Picture& p : topic.pictures) {
        EXPECT_EQ(p.error, "");
        EXPECT_EQ(p.width, 4);
        EXPECT_EQ(p.height, 8);
        // One value per pixel: 4 wide by 8 high gives 32.
        ASSERT_EQ(p.argb.size(), 32u);
    }
    // A 1-bit picture: black and white only, and both present.
    const auto& px = topic.pictures[0].argb;
    EXPECT_TRUE(std::all_of(px.begin(), px.end(),
                            [](auto c) { return c == 0xFF000000u || c == 0xFFFFFFFFu; }));
    EXPECT_NE(std::count(px.begin(), px.end(), 0xFF000000u), 0);
    EXPECT_NE(std::count(px.begin(), px.end(), 0xFFFFFFFFu), 0);

    int colour_pictures = 0;
    for (std::size_t i = 0; i < file.topic_count(); ++i)
        for (const Picture& p : file.topic(i).pictures) {
            EXPECT_EQ(p.error, "") << file.topic_title(i);
            // The comparison adds 0 or 1, so this counts the pictures wider than the 4-pixel
            // arrows. The total then proves that the loop met more than those arrows.
            colour_pictures += p.width > 4;
        }
    EXPECT_GT(colour_pictures, 0);
}

TEST(RealFile, DamagedTopicDataIsReadAroundItsDamage) {
    // This sample's topic block refers back to bytes before its start, in its last topic's
    // table; the other topics read whole and agree with the undamaged sample beside it.
    SKIP_WITHOUT(testdata("osfree-win16/hlpdemo.hlp"));
    HelpFile file = HelpFile::open(testdata("osfree-win16/hlpdemo.hlp").string());
    // Stops here if nothing was reported, since the next line reads the first entry.
    ASSERT_FALSE(file.problems().empty());
    EXPECT_NE(file.problems()[0].find("read as zeros"), std::string::npos) << file.problems()[0];
    ASSERT_EQ(file.topic_count(), 4u);
    EXPECT_EQ(file.topic_title(3), "Help Menu");
    // The damage lies in topic 3 alone, so the three topics before it must come out with no
    // damaged paragraph.
    for (std::size_t i = 0; i < 3; ++i) EXPECT_FALSE(file.topic(i).damaged()) << i;
    EXPECT_NE(plain_text(file.topic(2))
                  .find("About Demo...\nDisplays the About dialog box.\n"
                        "Exit\nCloses the window.\n"),
              std::string::npos);
    Topic last = file.topic(3);
    EXPECT_TRUE(last.damaged());
    // The rows after the damaged ones are found again.
    EXPECT_NE(plain_text(last).find("Search\nOpens the .HLP file viewers Search dialog box.\n"),
              std::string::npos)
        << plain_text(last);
}

TEST(RealFile, KeywordsBrowseSequencesAndPopupsIntoOtherFiles) {
    SKIP_WITHOUT(testdata("winfile/winfile.hlp"));
    HelpFile file = HelpFile::open(testdata("winfile/winfile.hlp").string());
    std::vector<Keyword> keywords = file.keywords();
    ASSERT_EQ(keywords.size(), 113u);
    EXPECT_EQ(keywords[1].word, "arranging icons");
    ASSERT_EQ(keywords[1].topics.size(), 1u);
    EXPECT_EQ(file.topic_title(keywords[1].topics[0]), "Arranging Windows and Icons");
    // A keyword that leads nowhere would be a dead entry in the index.
    for (const Keyword& k : keywords) EXPECT_FALSE(k.topics.empty()) << k.word;
    EXPECT_EQ(file.startup_macros().size(), 1u);

    int browsing = 0, other_file = 0;
    for (std::size_t i = 0; i < file.topic_count(); ++i) {
        Topic topic = file.topic(i);
        // A negative browse_next marks a topic with no successor. Only topics that have one are
        // counted, so a sequence of three topics adds 2.
        if (topic.browse_next >= 0) {
            ++browsing;
            // The links must agree in both directions: if topic 5 names 6 as its next, topic 6
            // must name 5 as its previous.
            EXPECT_EQ(file.topic(topic.browse_next).browse_previous, static_cast<int>(i));
        }
        // Each jump goes one of two ways: into the glossary file, as a popup, or to a topic of
        // this file, where the number must have been resolved.
        for (const Jump& j : topic.jumps)
            if (!j.file.empty()) {
                ++other_file;
                EXPECT_EQ(j.file, "glossary.hlp");
                EXPECT_EQ(j.kind, Jump::Kind::Popup);
            } else {
                EXPECT_GE(j.topic, 0) << file.topic_title(i);
            }
    }
    // Exact totals keep the checks in the loop from passing because nothing was found. The second
    // counts jumps, so a glossary word linked from two places counts twice.
    EXPECT_EQ(browsing, 18);
    EXPECT_EQ(other_file, 72);
}

TEST(OpenErrors, KindsOfFailureAreTold) {
    EXPECT_THROW(HelpFile::open("/nonexistent/soranika.HLP"), OpenError);
    EXPECT_THROW(HelpFile::from_bytes(""), NotHelpFileError);
    EXPECT_THROW(HelpFile::from_bytes("plain text, not a help file"), NotHelpFileError);
    // The length 4 is given because the literal ends in a NUL, where a plain conversion would stop
    // after three bytes. With the twelve zeros the input is 16 bytes long, and the failure
    // expected is a FormatError, unlike the two inputs above.
    EXPECT_THROW(HelpFile::from_bytes(std::string("\x3F\x5F\x03\x00", 4) + std::string(12, '\0')),
                 FormatError);
}

TEST(ContextHash, FollowsTheCompilersTable) {
    // A special case: the sum built up below starts from 0 and would leave an empty name at 0.
    EXPECT_EQ(context_hash(""), 1u);
    EXPECT_EQ(context_hash("A"), 0x11u);
    // Each further letter multiplies the value so far by 43 and adds its own: 17 * 43 + 18 = 749.
    EXPECT_EQ(context_hash("AB"), 0x11u * 43 + 0x12);
    // Context names are case-blind; "." and "_" have their own values.
    EXPECT_EQ(context_hash("Contents"), context_hash("CONTENTS"));
    EXPECT_NE(context_hash("a.b"), context_hash("a_b"));
    // Long names wrap around 32 bits as the compiler's long arithmetic does.
    std::uint32_t h = 0;
    // "z" counts as 0x2A, 25 above "A". After five letters h is 147008442, and the sixth takes it
    // past 32 bits, where unsigned arithmetic drops the high part. Ten letters are thus long
    // enough to test the wrap.
    for (int i = 0; i < 10; ++i) h = h * 43 + 0x2A;
    EXPECT_EQ(context_hash("zzzzzzzzzz"), h);
}

} // namespace
} // namespace help
