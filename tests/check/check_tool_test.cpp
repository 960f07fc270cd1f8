// soranika-check as a school runs it over a folder of sets: one finding a line with file,
// line, question and field, and an exit status that says whether any set would stop a run.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <sys/wait.h>

#include "set_files.hpp"
#include "text/sjis.hpp"

namespace soranika_test {
namespace {

struct ToolRun {
    int status;
    std::string out;
};

// Runs the tool in `folder` when one is given, as a teacher does from the sets' own folder.
ToolRun run_tool(const std::string& arguments, const std::string& folder = {}) {
    const std::string command = (folder.empty() ? "" : "cd '" + folder + "' && ") +
                                SORANIKA_CHECK_TOOL + " " + arguments + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    ToolRun run{-1, {}};
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) run.out.append(buffer, n);
    const int status = ::pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

using CheckTool = TempFolder;

TEST_F(CheckTool, PrintsEveryFindingAndFailsWhenARunWouldStop) {
    Question bad;
    bad.correct = "x";
    Question plain;
    plain.answer = "";
    const std::string good = write("good.txt", set_bytes("t", {Question{}}));
    const std::string notice = write("notice.txt", set_bytes("t", {plain}));
    const std::string broken = write("broken.txt", set_bytes("t", {Question{}, bad}));

    const ToolRun clean = run_tool(good + " " + notice);
    EXPECT_EQ(clean.status, 0);
    EXPECT_EQ(clean.out, notice + ":3: question 1, field 2: 答えが空です\n");

    const ToolRun stops = run_tool(good + " " + broken + " " + notice);
    EXPECT_EQ(stops.status, 1);
    EXPECT_EQ(stops.out, broken +
                             ":15: question 2, field 6: 正解の番号「x」が整数ではありません。"
                             "この問題でソラニカがとまります\n" +
                             notice + ":3: question 1, field 2: 答えが空です\n");
}

TEST_F(CheckTool, ABareNameFindsTheAttachmentsBesideTheSet) {
    copy_demo("hoshi.bmp", "hoshi.bmp");
    Question star;
    star.question_attachment = "hoshi.bmp";
    write("star.txt", set_bytes("t", {star}));
    const ToolRun run = run_tool("star.txt", dir().string());
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.status, 0);
}

TEST_F(CheckTool, AFileThatCannotBeReadStopsTooAndUsageErrorsDiffer) {
    const ToolRun missing = run_tool((dir() / "none.txt").string());
    EXPECT_EQ(missing.status, 1);
    EXPECT_THAT(missing.out, ::testing::HasSubstr("none.txt: ファイルを開けません"));

    const ToolRun folder = run_tool(dir().string());
    EXPECT_EQ(folder.status, 1);
    EXPECT_THAT(folder.out, ::testing::HasSubstr(": ファイルを開けません"));

    EXPECT_EQ(run_tool("").status, 2);
    const ToolRun help = run_tool("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_THAT(help.out, ::testing::HasSubstr("the run stops at this question"));
}

// A spreadsheet is checked as a set: the same findings at the line where each row begins, what
// cannot stand in a set said per row; bytes that are no table get one clear line.
TEST_F(CheckTool, ReadsSpreadsheetsWithTheSameFindingsAtTheirRowsLines) {
    copy_demo("hoshi.bmp", "hoshi.bmp");
    const std::string header = "もんだい,こたえ,えらび1,えらび2,えらび3,せいかい,え,え\r\n";
    const std::string rows = "\"1,2,3 の つぎは？\",4,4,5,6,1,hoshi.bmp,\r\n" // line 2: fine
                             "\"ふたつの\r\nぎょう\",\"\"\"こたえ\"\"\",a,b,c,x,,\r\n" // lines 3-4
                             "ほしは？,ほし,a,b,c,2,none.bmp,,extra\r\n";              // line 5
    const std::string expected_tail =
        ":3: question 2, field 1: CSV のセルの中で改行しています。問題の1行には入らないので、"
        "空白になります\n"
        "{}:3: question 2, field 6: "
        "正解の番号「x」が整数ではありません。この問題でソラニカがとまります\n"
        "{}:5: question 3, field 7: "
        "ファイル「none.bmp」が見つかりません。この問題でソラニカがとまります\n"
        "{}:5: question 3: 9 列目から後のセルは読まれません（1問は8列です）\n";
    struct Case {
        const char* what;
        std::string name, bytes;
    };
    const Case cases[] = {
        {"Excel's Shift-JIS", "sjis.csv", text::sjis(header + rows)},
        {"UTF-8 with a byte-order mark", "bom.CSV", "\xEF\xBB\xBF" + header + rows},
        {"UTF-8 without one", "plain.csv", header + rows},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write(c.name, c.bytes);
        const ToolRun run = run_tool(c.name, dir().string());
        std::string expected = c.name + expected_tail;
        for (std::size_t at; (at = expected.find("{}")) != std::string::npos;)
            expected.replace(at, 2, c.name);
        EXPECT_EQ(run.out, expected);
        EXPECT_EQ(run.status, 1);
    }
    // Without the header, row 1 is on line 1; a clean table passes.
    write("clean.csv", "\xEF\xBB\xBFいぬは？,わん,わん,にゃあ,もう,1,hoshi.bmp,\r\n");
    const ToolRun clean = run_tool("clean.csv", dir().string());
    EXPECT_EQ(clean.out, "");
    EXPECT_EQ(clean.status, 0);

    std::string many;
    for (int i = 0; i < 10000; ++i) many += "q,a,b,c,d,1,,\r\n";
    struct Bad {
        std::string name, bytes, message;
    };
    for (const Bad& b :
         {Bad{"junk.csv", std::string("\x89PNG\r\n\x1A\n\0\0\xFF\xFE", 12),
              "junk.csv: 2 ぎょうめに もじでない バイトが あります。CSV の ファイルでは "
              "ありません\n"},
          Bad{"many.csv", many,
              "many.csv: もんだいが 10000 ぎょう あります。ソラニカの もんだいは 200 までです\n"},
          Bad{"open.csv", "a,\"b\r\nc\r\n",
              "open.csv: 1 ぎょうめ： \" で はじまる セルが とじていません\n"}}) {
        SCOPED_TRACE(b.name);
        write(b.name, b.bytes);
        const ToolRun run = run_tool(b.name, dir().string());
        EXPECT_EQ(run.out, b.message);
        EXPECT_EQ(run.status, 1);
    }
}

} // namespace
} // namespace soranika_test
