// Spreadsheets as question sets: the encodings and shapes that Excel, Google Sheets and Numbers
// write, cells that RFC 4180 quotes, what cannot stand in a set (said per row), and bytes that
// are no table; what is written reads back the same.
#include "check/csv.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace soranika_test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using text::sjis;

// The bytes of a table supply only the questions here, so the caller passes the title in.
const check::Cell kTitle{"t", {}, {}};

// The fields of every question as UTF-8, "|" between them.
std::vector<std::string> questions(const check::CsvSet& csv) {
    std::vector<std::string> out;
    for (const auto& q : csv.set.questions) {
        std::string row;
        // The bar goes before each field but the first, so empty fields stay visible: a row with
        // two texts comes out as "いぬ|わん||||||", the other six fields being empty.
        for (std::size_t f = 0; f < q.size(); ++f) row += (f ? "|" : "") + text::to_utf8(q[f].text);
        out.push_back(row);
    }
    return out;
}

TEST(CsvSet, ReadsWhatSpreadsheetsWrite) {
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::string> expected;
        // The line of the file on which each question's row begins, counted from 1 with the header
        // included.
        std::vector<int> lines;
        bool header;
    };
    const std::string header = "もんだい,こたえ,えらび1,えらび2,えらび3,せいかい,え,え\r\n";
    const Case cases[] = {
        {"Excel's Shift-JIS CSV with a header",
         sjis(header +
              "いぬは？,わん,わん,にゃあ,もう,1,inu.bmp,\r\nねこは？,にゃあ,a,b,c,2,,\r\n"),
         {"いぬは？|わん|わん|にゃあ|もう|1|inu.bmp|", "ねこは？|にゃあ|a|b|c|2||"},
         {2, 3},
         true},
        {"UTF-8 with a byte-order mark, no header, LF ends",
         "\xEF\xBB\xBF"
         "いぬは？,わん,a,b,c,0,,\nねこ,にゃあ,a,b,c,3,,\n",
         {"いぬは？|わん|a|b|c|0||", "ねこ|にゃあ|a|b|c|3||"},
         {1, 2},
         false},
        {"UTF-8 without a mark, no final line end, short rows",
         "いぬ,わん\nねこ,にゃあ,a,b,c,1",
         {"いぬ|わん||||||", "ねこ|にゃあ|a|b|c|1||"},
         {1, 2},
         false},
        {"quoted commas and quotes, empty lines and rows of commas skipped",
         "\"1,2,3\",\"\"\"はい\"\"\",a,b,c,1,,\r\n\r\n,,,,,,,\r\n\"x\",y,a,b,c,2,,\r\n",
         {"1,2,3|\"はい\"|a|b|c|1||", "x|y|a|b|c|2||"},
         {1, 4},
         false},
        {"a CR alone ends a line (old Numbers)",
         "a,b,c,d,e,1,,\rf,g,h,i,j,2,,\r",
         {"a|b|c|d|e|1||", "f|g|h|i|j|2||"},
         {1, 2},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const check::CsvSet csv = check::read_csv_set(c.bytes, kTitle);
        EXPECT_EQ(questions(csv), c.expected);
        EXPECT_EQ(csv.row_lines, c.lines);
        EXPECT_EQ(csv.header, c.header);
        // Neither a short row, which is filled up with empty fields, nor the comma that ends a row
        // of eight cells may give a note.
        EXPECT_TRUE(csv.notes.empty());
    }
}

TEST(CsvSet, SaysPerRowWhatCannotStandInASet) {
    const check::CsvSet csv = check::read_csv_set(
        "q,a,\"1\r\n2\",b,c,1,,\r\nq2,a,b,c,d,2,,,extra\r\n\"three\nlines\nhere\",x,a,b,c,1,,\n",
        kTitle);
    // A CR LF inside a cell becomes one space, not two, and the ninth cell of the second row is
    // dropped.
    EXPECT_THAT(questions(csv),
                ElementsAre("q|a|1 2|b|c|1||", "q2|a|b|c|d|2||", "three lines here|x|a|b|c|1||"));
    EXPECT_EQ(csv.row_lines, (std::vector<int>{1, 3, 4}));
    ASSERT_EQ(csv.notes.size(), 3u);
    EXPECT_EQ(csv.notes[0].line, 1);
    EXPECT_THAT(csv.notes[0].text, HasSubstr("もんだい 1 の 3 れつめの セルの なかの かいぎょう"));
    EXPECT_EQ(csv.notes[1].line, 3);
    EXPECT_THAT(csv.notes[1].text, HasSubstr("9 れつめ から"));
    // The third row has two breaks in one cell but gets a single note, on the line where the row
    // begins.
    EXPECT_EQ(csv.notes[2].line, 4);
}

TEST(CsvSet, BytesThatAreNoTableGetAClearMessage) {
    std::string many;
    for (int i = 0; i < 10000; ++i) many += "q,a,b,c,d,1,,\r\n";
    struct Case {
        const char* what;
        std::string bytes;
        const char* message;
    };
    const Case cases[] = {
        {"binary junk", std::string("PK\x03\x04\0\0junk", 10), "1 ぎょうめに もじでない バイト"},
        {"a quote left open", "a,b\r\n\"c,d\r\ne\r\n",
         "2 ぎょうめ： \" で はじまる セルが とじていません"},
        {"10,000 rows", many, "もんだいが 10000 ぎょう あります"},
        {"too large", std::string(check::kMaxCsvBytes + 1, 'a'), "おおきすぎます"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            check::read_csv_set(c.bytes, kTitle);
            // Reached only if nothing was thrown; the failure is recorded and the loop goes on to
            // the next case.
            ADD_FAILURE() << "read";
        } catch (const check::CsvError& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.message));
        }
    }
}

TEST(CsvSet, WhatIsWrittenReadsBackTheSame) {
    check::SetText set;
    set.title = kTitle;
    check::Question q;
    // The comma, the quotes and the leading space each force a cell into quotes, with inner quotes
    // doubled; the backslash does not.
    const char* fields[] = {"1,2 の つぎは？", "\"3\"", " a", "b", "c", "1", "sub\\pic.bmp", ""};
    for (std::size_t f = 0; f < q.size(); ++f) q[f].text = sjis(fields[f]);
    // Two equal rows also show that the rows are kept apart when written.
    set.questions = {q, q};
    const std::string bytes = check::write_csv_set(set);
    EXPECT_TRUE(bytes.starts_with(sjis("もんだい,こたえ,")));
    EXPECT_THAT(
        bytes, HasSubstr(sjis("\"1,2 の つぎは？\",\"\"\"3\"\"\",\" a\",b,c,1,sub\\pic.bmp,\r\n")));
    const check::CsvSet back = check::read_csv_set(bytes, kTitle);
    EXPECT_TRUE(back.header);
    EXPECT_EQ(back.set.questions, set.questions);
    EXPECT_TRUE(check::is_csv_name("/x/Book1.CSV"));
    EXPECT_FALSE(check::is_csv_name("/x/set.txt"));
}

} // namespace
} // namespace soranika_test
