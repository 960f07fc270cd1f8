// Damaged spots made by the writer: what the reader recovers around each, and what it says.
#include <gtest/gtest.h>

#include "help/help_file.hpp"
#include "help/writer/hlp_writer.hpp"

namespace help {
namespace {

using writer::Source;

// Flattens a topic to one line per paragraph. A paragraph that carries a damage message ends in
// "<damage>" before its line break, so a damaged paragraph without text still shows as a line of
// its own.
std::string plain_text(const Topic& topic) {
    std::string out;
    for (const Paragraph& p : topic.paragraphs) {
        for (const help::Run& r : p.runs) out += r.text;
        out += p.damage.empty() ? "\n" : "<damage>\n";
    }
    return out;
}

// Each text names its topic and position, counted from 0: "だんらく 1-2" is the third paragraph of the
// second topic. A lost, doubled or misplaced paragraph therefore shows in the comparisons.
Source three_topics(Source::Version version) {
    Source s;
    s.version = version;
    s.title = "こわれた ヘルプ";
    for (int t = 0; t < 3; ++t) {
        writer::SourceTopic topic;
        topic.context = "t" + std::to_string(t);
        topic.title = "トピック " + std::to_string(t);
        for (int p = 0; p < 3; ++p) {
            writer::SourceParagraph para;
            para.spans.push_back({"だんらく " + std::to_string(t) + "-" + std::to_string(p)});
            topic.paragraphs.push_back(para);
        }
        s.topics.push_back(topic);
    }
    return s;
}

class Damage : public ::testing::TestWithParam<Source::Version> {};

TEST_P(Damage, UnknownCommandKeepsTheTextBeforeItAndTheRestOfTheTopic) {
    Source s = three_topics(GetParam());
    s.topics[1].paragraphs[1].unknown_command = true;
    HelpFile file = HelpFile::from_bytes(writer::write_help(s));
    ASSERT_EQ(file.topic_count(), 3u);
    Topic topic = file.topic(1);
    EXPECT_TRUE(topic.damaged());
    EXPECT_EQ(plain_text(topic),
              "トピック 1\nだんらく 1-0\nだんらく 1-1\n<damage>\nだんらく 1-2\n");
    // The title is paragraph 0 and the texts 1-0 and 1-1 are 1 and 2, so the damage sits at index
    // 3, ahead of the paragraph read after it.
    EXPECT_NE(topic.paragraphs[3].damage.find("unknown formatting command 127"), std::string::npos);
    EXPECT_FALSE(file.topic(2).damaged());
}

TEST_P(Damage, ALinkWithImpossibleSizesLosesOnlyItself) {
    Source s = three_topics(GetParam());
    s.topics[0].paragraphs[2].broken_link = true;
    HelpFile file = HelpFile::from_bytes(writer::write_help(s));
    // This damage is listed for the whole file, and just once: the records after the broken one
    // must not raise problems of their own.
    ASSERT_EQ(file.problems().size(), 1u);
    EXPECT_NE(file.problems()[0].find("record sizes out of range"), std::string::npos);
    ASSERT_EQ(file.topic_count(), 3u);
    EXPECT_EQ(plain_text(file.topic(0)), "トピック 0\nだんらく 0-0\nだんらく 0-1\n<damage>\n");
    // Topic 1 is stored after the broken link, so its full text shows that reading went on past
    // it.
    EXPECT_EQ(plain_text(file.topic(1)), "トピック 1\nだんらく 1-0\nだんらく 1-1\nだんらく 1-2\n");
    EXPECT_EQ(file.topic_title(2), "トピック 2");
}

INSTANTIATE_TEST_SUITE_P(Versions, Damage,
                         ::testing::Values(Source::Version::V30, Source::Version::V31),
                         [](const auto& info) {
                             return info.param == Source::Version::V30 ? "v30" : "v31";
                         });

TEST(Damage, BackReferenceBeforeTheStartReadsZerosAndIsReported) {
    Source s = three_topics(Source::Version::V31);
    std::string sound = writer::write_help(s);
    s.damage_back_reference = true;
    std::string damaged = writer::write_help(s);
    // If the flag left the bytes as they were, the loop below would compare a file with its own
    // copy.
    ASSERT_NE(sound, damaged);
    HelpFile file = HelpFile::from_bytes(damaged);
    ASSERT_EQ(file.problems().size(), 1u);
    EXPECT_NE(file.problems()[0].find("read as zeros"), std::string::npos);
    HelpFile reference = HelpFile::from_bytes(sound);
    ASSERT_EQ(file.topic_count(), reference.topic_count());
    // Equal output, markers included, means that the zeros reach no topic's text.
    for (std::size_t i = 0; i < file.topic_count(); ++i)
        EXPECT_EQ(plain_text(file.topic(i)), plain_text(reference.topic(i)));
}

} // namespace
} // namespace help
