// soranika-check as a school runs it over a folder of sets: one finding a line with file,
// line, question and field, and an exit status that says whether any set would stop a run.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <sys/wait.h>

#include "set_files.hpp"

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

} // namespace
} // namespace soranika_test
