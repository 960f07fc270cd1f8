// Reading a set as the program reads it, the conversions of files made elsewhere, and saving
// back the very bytes that were read.
#include "check/set_text.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "questions/question_reader.hpp"
#include "set_files.hpp"

namespace soranika_test {
namespace {

namespace fs = std::filesystem;
using check::Conversion;

std::string lines(int n, const std::string& end = "\r\n") {
    std::string out;
    for (int i = 1; i <= n; ++i) out += (i % 8 == 5 ? "2" : "l" + std::to_string(i)) + end;
    return out;
}

struct LineCase {
    friend void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }
    const char* name;
    std::string bytes;
    int questions;
    std::vector<Conversion> conversions;
    int missing_lines;
    bool same_bytes; // saving without a change gives back the bytes read
};

class LineEnds : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineEnds, ReadsWhatTheProgramReadsAndWritesItBack) {
    const LineCase& c = GetParam();
    const check::SetText set = check::read_set(c.bytes);
    EXPECT_EQ(int(set.questions.size()), c.questions);
    EXPECT_EQ(set.conversions, c.conversions);
    EXPECT_EQ(set.missing_lines, c.missing_lines);
    const std::string written = check::write_set(set);
    if (c.same_bytes) {
        EXPECT_EQ(written, c.bytes);
    }
    // Whatever was converted, the saved file reads back as the same set without conversion.
    const check::SetText again = check::read_set(written);
    EXPECT_TRUE(again.conversions.empty());
    EXPECT_EQ(again.questions, set.questions);
    EXPECT_EQ(again.title, set.title);

    // The program's own reader sees the same title and questions in the saved file.
    questions::Table table;
    text::Sjis title;
    const int count = questions::read_question_set(written, title, table);
    ASSERT_EQ(count, std::min(c.questions, check::kMaxQuestions));
    if (count > 0) {
        EXPECT_EQ(title, set.title.text);
    }
    for (int r = 1; r <= count; ++r)
        for (int f = 0; f < check::kFieldsPerQuestion; ++f)
            EXPECT_EQ(table.row(r)[f], set.questions[r - 1][f].text) << r << "/" << f + 1;
}

INSTANTIATE_TEST_SUITE_P(
    Files, LineEnds,
    ::testing::Values(
        LineCase{"crlf_after_last", "t\r\n" + lines(16), 2, {}, 0, true},
        LineCase{"no_end_after_last", "t\r\n" + lines(15) + "l16", 2, {}, 0, true},
        LineCase{"extra_empty_line",
                 "t\r\n" + lines(16) + "\r\n",
                 3,
                 {Conversion::MissingLines},
                 7,
                 false},
        LineCase{"three_lines_short", "t\r\n" + lines(11), 2, {Conversion::MissingLines}, 5, false},
        LineCase{"cut_short_without_final_end",
                 "t\r\n" + lines(9) + "l10",
                 2,
                 {Conversion::MissingLines},
                 6,
                 false},
        LineCase{"lf_only", "t\n" + lines(16, "\n"), 2, {Conversion::LfLineEnds}, 0, false},
        LineCase{"cr_only", "t\r" + lines(16, "\r"), 2, {Conversion::LineEnds}, 0, false},
        LineCase{"lone_lf_is_part_of_a_field",
                 "t\r\n" + lines(3) + "a\nb\r\n" + lines(4),
                 1,
                 {},
                 0,
                 true},
        LineCase{"ctrl_z_ends_the_set", "t\r\n" + lines(8) + "\x1A" + lines(8), 1, {}, 0, true},
        LineCase{"dos_end_mark", "t\r\n" + lines(8) + "\x1A", 1, {}, 0, true},
        LineCase{"empty_file", "", 0, {}, 0, true}, LineCase{"title_only", "t\r\n", 0, {}, 0, true},
        LineCase{"more_than_200", "t\r\n" + lines(8 * 201), 201, {}, 0, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SetText, CtrlZKeepsTheRestAsItWasAndSaysWhereItBegins) {
    const check::SetText set = check::read_set("t\r\n" + lines(8) + "ab\x1Azzz");
    EXPECT_EQ(set.questions.size(), 2u);
    EXPECT_EQ(set.questions[1][0].text, "ab");
    EXPECT_EQ(set.tail, "\x1Azzz");
    EXPECT_EQ(set.tail_line, 10);
}

TEST(SetText, Utf8IsConvertedAndKeepsWhatCodePage932CannotHold) {
    Question q;
    q.question = "〜と①と髙と😀と𠮷?";
    for (const std::string bom : {"", "\xEF\xBB\xBF"}) {
        const check::SetText set = check::read_set(bom + set_lines_utf8("たいとる", {q}));
        std::vector<Conversion> expected{Conversion::FromUtf8};
        if (!bom.empty()) expected.push_back(Conversion::ByteOrderMark);
        EXPECT_EQ(set.conversions, expected);
        EXPECT_EQ(set.title, (check::Cell{text::sjis("たいとる"), "", ""}));
        const check::Cell& cell = set.questions.at(0)[0];
        EXPECT_EQ(cell.text, text::sjis("〜と①と髙と?と?") + "?");
        EXPECT_EQ(cell.unheld, "😀𠮷");
        EXPECT_EQ(cell.exact, q.question); // what an editor shows until it is saved
        EXPECT_EQ(set.questions[0][1].unheld, "");
    }
}

TEST(SetText, ShiftJisThatHappensToBeAsciiStaysAsItIs) {
    const std::string bytes = "abc\r\n" + lines(8);
    EXPECT_TRUE(check::read_set(bytes).conversions.empty());
    // Kana in code page 932 are never valid UTF-8, so a real set is never taken for UTF-8.
    EXPECT_TRUE(check::read_set(set_bytes("かんじ", {Question{}})).conversions.empty());
}

// Every set in the demo folder, and every real code page 932 text beside the project (read as
// if it were a set), is saved back byte for byte when nothing had to be converted, and reads
// back unchanged when something had.
TEST(SetText, RealFilesRoundTrip) {
    std::vector<fs::path> paths;
    for (const auto& entry : fs::directory_iterator(fs::path(SORANIKA_SOURCE_DIR) / "demo"))
        if (entry.path().extension() == ".txt" || entry.path().extension() == ".TXT")
            paths.push_back(entry.path());
    ASSERT_GE(paths.size(), 2u);
    const fs::path sjis = fs::path(SORANIKA_TESTDATA_DIR) / "sjis";
    if (fs::is_directory(sjis)) {
        for (const auto& entry : fs::recursive_directory_iterator(sjis))
            if (entry.is_regular_file()) paths.push_back(entry.path());
    } else {
        std::cout << "no sample texts at " << sjis << ": only the demo sets\n";
    }
    int exact = 0;
    for (const auto& path : paths) {
        const std::string bytes = read_file(path);
        const check::SetText set = check::read_set(bytes);
        const std::string written = check::write_set(set);
        if (set.conversions.empty()) {
            EXPECT_EQ(written, bytes) << path;
            ++exact;
        } else {
            const check::SetText again = check::read_set(written);
            EXPECT_TRUE(again.conversions.empty()) << path;
            EXPECT_EQ(texts(again), texts(set)) << path;
        }
    }
    EXPECT_GE(exact, 2);
}

} // namespace
} // namespace soranika_test
