// Loading a question set with "もんだいえらび": the dialog, the file's lines and count, the
// files that are refused or cannot be opened, and what a load leaves on screen.
#include <cstring>
#include <filesystem>
#include <unistd.h>

#include "program_fixture.hpp"
#include "texts.hpp"

namespace soranika_test {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Adds raw set files built line by line, where the sets written from Question objects would not
// allow broken or unusual line ends.
class LoadTest : public ProgramTest {
protected:
    // The lines of n questions "q<k>f<field>", each ending in `end`; field 6 is a number and
    // field 7 (the question's attachment, opened as the question shows) is empty.
    static std::string question_lines(int n, const std::string& end = "\r\n") {
        std::string bytes;
        for (int k = 1; k <= n; ++k)
            for (int field = 1; field <= 8; ++field) {
                // With n = 1 the lines are q1f1 to q1f5, "1", an empty one and q1f8. The first
                // takes six bytes with its CR LF, which is why some cases below cut it off with
                // substr(6) and put a line of their own in its place.
                if (field == 6)
                    bytes += "1";
                else if (field != 7)
                    bytes += "q" + std::to_string(k) + "f" + std::to_string(field);
                // Added for the empty field as well, since a question is exactly eight lines and a
                // missing one would shift everything after it.
                bytes += end;
            }
        return bytes;
    }
    const text::Sjis& cell(int row, int field) {
        // The row is passed on as it is and the field is counted from 1, so cell(3, 8) reads index
        // 7 of row 3.
        return p().quiz.QuestionTable.row(row)[std::size_t(field - 1)];
    }
    std::string copy_picture(const fs::path& to) {
        fs::create_directories(to.parent_path());
        fs::copy_file(start_dir() / "mascot.bmp", to);
        return to.string();
    }
};

TEST_F(LoadTest, DialogOffersTextFilesFirstWithoutReadOnlyBoxOrExistenceCheck) {
    start();
    // No file name was given to the driver, so the dialog counts as cancelled, but its settings
    // are still recorded.
    driver.click(f().Button4); // cancelled
    ASSERT_EQ(driver.dialogs_shown.size(), 1u);
    const auto& dialog = driver.dialogs_shown[0];
    EXPECT_EQ(U(dialog.filter), "Text files (*.TXT)|*.TXT|All files(*.*)|*.*");
    // Counted from 1, so this selects the "Text files" pair.
    EXPECT_EQ(dialog.filter_index, 1);
    EXPECT_TRUE(dialog.hide_read_only);
    // A name that does not exist gets through the dialog, so the program has to report it itself.
    // The open error tests below depend on that.
    EXPECT_FALSE(dialog.file_must_exist);
}

TEST_F(LoadTest, CancelOnlyTurnsTheAnswerBoxBlueAndHidesTheQuestionViewers) {
    start();
    copy_picture(sets_dir() / "q.bmp");
    copy_picture(sets_dir() / "a.bmp");
    Question q;
    q.question_attachment = "q.bmp";
    q.answer_attachment = "a.bmp";
    // The second question keeps the run going after the reveal. With only one, the phase would be
    // Finished and not Answered.
    load(write_set("set.txt", "たいとる", {q, Question{}}));
    driver.click(f().Button1); // reveal: the answer viewer shows
    ASSERT_TRUE(errors().empty()) << errors().front();
    ASSERT_TRUE(p().soranika2->visible());
    ASSERT_TRUE(p().Form3->visible());
    const auto memo2 = lines(f().Memo2);

    // The press comes back from the answer viewer to the main window first.
    p().app.tracing = true;
    driver.click(f().Button4);
    // The list is exact: apart from the focus change, the cancel touches Button7's caption, the
    // colour of Memo2 and the question's viewer, nothing else that is traced.
    EXPECT_THAT(p().app.trace, ElementsAre("Form1.Front", "Form1.Active", "Form1.Button7.Caption",
                                           "Form1.Memo2.FontColor", "soranika2.Visible"));
    EXPECT_EQ(f().Memo2.font().color, toolkit::colors::blue);
    EXPECT_FALSE(p().soranika2->visible());
    // Only viewers of the question are put away. The one of the answer stays on screen.
    EXPECT_TRUE(p().Form3->visible());
    EXPECT_TRUE(p().viewers.QuestionImageOpen); // Button6 can bring it back
    EXPECT_TRUE(p().viewers.AnswerImageOpen);
    EXPECT_EQ(lines(f().Memo2), memo2);
    // Revealing the answer of question 1 has already moved the number on to 2, so this is the
    // value from before the cancel, not a step made by it.
    EXPECT_EQ(p().run.CurrentNo, 2);
    EXPECT_EQ(p().run.Phase, state::RunPhase::Answered);
    EXPECT_EQ(p().quiz.QuizFilePath, (sets_dir() / "set.txt").string());
    EXPECT_TRUE(errors().empty());
}

struct FileCase {
    const char* what;
    std::string bytes;
    int count;                                                      // 0: refused
    // Only the cells that matter to a case are listed. The others are not checked.
    std::vector<std::pair<std::pair<int, int>, std::string>> cells; // (row, field) -> bytes
    const char* title = "T";
};

TEST_F(LoadTest, LinesAndQuestionCountOfTheFile) {
    const std::string n3 = question_lines(3);
    // The last two bytes, the final CR LF, are cut off. Field 8 of the last question has text, so
    // its line still exists without an end.
    std::string no_final_end = "T\r\n" + n3;
    no_final_end.resize(no_final_end.size() - 2);
    // In "CR CR LF" the first CR ends "q" and the CR LF ends an empty line, so "2" lands in field
    // 6. In the group cut short, 27 lines after the title make three questions and three lines of
    // a fourth, whose other fields are filled with empty text. Unlike in a text attachment, a lone
    // LF or a NUL does not end anything here.
    const FileCase cases[] = {
        {"CR LF", "T\r\n" + question_lines(1), 1, {{{1, 1}, "q1f1"}, {{1, 8}, "q1f8"}}},
        {"CR alone", "T\r" + question_lines(1, "\r"), 1, {{{1, 1}, "q1f1"}, {{1, 8}, "q1f8"}}},
        {"CR CR LF ends a line and an empty one",
         "T\r\nq\r\r\nc1\r\nc2\r\nc3\r\n2\r\n\r\n\r\n",
         1,
         {{{1, 1}, "q"}, {{1, 2}, ""}, {{1, 3}, "c1"}, {{1, 6}, "2"}}},
        {"1+8n lines with a final line end", "T\r\n" + n3, 3, {{{3, 8}, "q3f8"}}},
        {"1+8n lines without a final line end", no_final_end, 3, {{{3, 8}, "q3f8"}}},
        {"a group cut short after three lines",
         "T\r\n" + n3 + "x1\r\nx2\r\nx3\r\n",
         4,
         {{{4, 1}, "x1"}, {{4, 3}, "x3"}, {{4, 4}, ""}, {{4, 6}, ""}, {{4, 8}, ""}}},
        {"Ctrl-Z in the middle ends the set there",
         "T\r\n" + question_lines(1) + "a\r\nb\r\nc\r\nd\r\ne\r\n2\r\ng\r\nh\x1Aignored\r\n" +
             question_lines(2),
         2,
         {{{2, 1}, "a"}, {{2, 8}, "h"}}},
        {"Ctrl-Z right after a question",
         "T\r\n" + question_lines(1) + "\x1A" + question_lines(1),
         1,
         {{{1, 8}, "q1f8"}}},
        {"a lone LF stays in its field",
         "T\r\nq\nmore\r\n" + question_lines(1).substr(6),
         1,
         {{{1, 1}, "q\nmore"}, {{1, 2}, "q1f2"}}},
        {"a NUL byte stays in its field",
         "T\r\n" + std::string("q\0r", 3) + "\r\n" + question_lines(1).substr(6),
         1,
         {{{1, 1}, std::string("q\0r", 3)}, {{1, 2}, "q1f2"}}},
        {"an empty title", "\r\n" + question_lines(1), 1, {{{1, 1}, "q1f1"}}, ""},
    };
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.what);
        driver.error_boxes.clear();
        // A new program for each case: rows from an earlier load can remain in the table and would
        // make a cell check pass by accident.
        start();
        load(write_file("set.txt", c.bytes));
        EXPECT_THAT(errors(), IsEmpty());
        EXPECT_EQ(p().quiz.QuestionCount, c.count);
        EXPECT_EQ(U(f().Edit2.text()), std::to_string(c.count));
        EXPECT_EQ(p().quiz.QuizTitle, c.title);
        // `at` is the pair of row and field, both counted from 1.
        for (const auto& [at, bytes] : c.cells)
            EXPECT_EQ(cell(at.first, at.second), bytes)
                << "row " << at.first << " field " << at.second;
        program.reset();
    }
}

TEST_F(LoadTest, OneExtraEmptyLineMakesAnEmptyLastQuestionThatCannotBePresented) {
    start();
    // After the title come 16 lines of two questions and one empty line. That single line opens a
    // third group, and the seven others are filled up as empty.
    load(write_file("set.txt", "T\r\n" + question_lines(2) + "\r\n"));
    ASSERT_THAT(errors(), IsEmpty());
    EXPECT_EQ(p().quiz.QuestionCount, 3);
    for (int field = 1; field <= 8; ++field) EXPECT_TRUE(cell(3, field).empty());
    driver.click(f().Button5);
    driver.click(f().Button5);
    // The load itself gave no error, because field 6 is only turned into a number when its
    // question is presented. The two presses go from question 1 to 3, and the number stays there
    // in spite of the error.
    EXPECT_THAT(errors(), ElementsAre("'' は整数ではありません."));
    EXPECT_EQ(p().run.CurrentNo, 3);
}

TEST_F(LoadTest, MoreThan200QuestionsLoadTheFirst200) {
    start();
    load(write_numbered_set("big.txt", 203));
    ASSERT_THAT(errors(), IsEmpty());
    EXPECT_EQ(p().quiz.QuestionCount, 200);
    EXPECT_EQ(U(f().Edit2.text()), "200");
    EXPECT_EQ(U(cell(200, 1)), "もんだい200");
    // 199 presses lead from question 1 to 200. The other six must change nothing, although the
    // file goes on to 203.
    for (int i = 0; i < 205; ++i) driver.click(f().Button5);
    EXPECT_EQ(p().run.CurrentNo, 200);
    EXPECT_THAT(lines(f().Memo1), ElementsAre("もんだい200"));
}

TEST_F(LoadTest, FilesWithoutQuestionsAreRefused) {
    struct Case {
        const char* what;
        std::string bytes;
        bool lf_only;
    };
    // LF does not end a line in a set, so the last file is one single long line, a title without
    // questions. It is refused like the others, but the message adds a hint about the line ends.
    const Case cases[] = {
        {"empty", "", false},
        {"title only", "T\r\n", false},
        {"title without line end", "T", false},
        {"LF line ends", "T\n" + question_lines(2, "\n"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        driver.error_boxes.clear();
        start();
        const std::string path = write_file("none.txt", c.bytes);
        load(path);
        std::string expected = path + " には もんだいが ありません";
        if (c.lf_only)
            expected += "。ぎょうの おわりが LF だけの ファイルです。"
                        "CR LF（Windows の かたち）で ほぞんしなおしてください";
        // The final "." is added by the error box, so the message itself is put together without
        // it.
        EXPECT_THAT(errors(), ElementsAre(expected + "."));
        EXPECT_EQ(p().quiz.QuestionCount, 0);
        // A refused file leaves the path, folder, title and text boxes as they were at the start.
        // Compare the open error tests, where path and folder are taken over.
        EXPECT_TRUE(p().quiz.QuizFilePath.empty());
        EXPECT_TRUE(p().quiz.QuizFolder.empty());
        EXPECT_TRUE(p().quiz.QuizTitle.empty());
        EXPECT_EQ(U(f().Edit1.text()), "ここに　もんだいめいが　でます。");
        EXPECT_EQ(U(f().Edit2.text()), "");
        EXPECT_EQ(p().run.CurrentNo, 0);
        EXPECT_FALSE(p().quiz.QuizLoaded);
        program.reset();
    }
}

TEST_F(LoadTest, RefusedFileKeepsTheMissesOfTheRunInUse) {
    start();
    // The right choice is 2, so Memo3, the first choice, is a miss and Memo4 is the answer.
    load(write_numbered_set("set.txt", 1, "2"));
    driver.click(f().CheckBox1);
    driver.click(f().Memo3); // wrong
    ASSERT_FALSE(p().run.AllCorrect);
    load(write_file("empty.txt", ""));
    ASSERT_EQ(errors().size(), 1u);
    // A refusal is decided before the run is touched. A file that cannot be opened behaves
    // differently and sets AllCorrect back to true.
    EXPECT_FALSE(p().run.AllCorrect);
    driver.click(f().Memo4); // right, and the last question
    EXPECT_EQ(lines(f().Memo2).back(), "これで、おしまいです");
}

TEST_F(LoadTest, ATypedNameIsFoundWithoutRegardToCase) {
    start();
    // Both the folder and the file name differ in case from the path that is typed.
    write_numbered_set("Sub/kanji1.txt", 1);
    load((sets_dir() / "SUB" / "KANJI1.TXT").string());
    EXPECT_THAT(errors(), IsEmpty());
    EXPECT_EQ(p().quiz.QuestionCount, 1);
    EXPECT_THAT(lines(f().Memo1), ElementsAre("もんだい1"));
}

TEST_F(LoadTest, RefusedFileKeepsThePreviousSetInUse) {
    start();
    copy_picture(sets_dir() / "q.bmp");
    Question q;
    q.question_attachment = "q.bmp";
    const std::string first = write_set("set.txt", "さいしょ", {q, Question{}});
    load(first);
    driver.click(f().Button1);
    ASSERT_THAT(errors(), IsEmpty());

    // The refused file lies in a folder of its own. Had its folder been taken over, q.bmp would no
    // longer be found at the end of the test.
    const std::string empty = write_file("other/empty.txt", "");
    load(empty);
    EXPECT_THAT(errors(), ElementsAre(empty + " には もんだいが ありません."));
    EXPECT_EQ(p().quiz.QuizFilePath, first);
    EXPECT_EQ(p().quiz.QuizFolder, sets_dir().string() + "/");
    EXPECT_EQ(p().quiz.QuestionCount, 2);
    EXPECT_EQ(U(p().quiz.QuizTitle), "さいしょ");
    EXPECT_EQ(U(f().Edit1.text()), "さいしょ");
    EXPECT_EQ(p().run.Phase, state::RunPhase::Answered);

    // The run goes on, and question 1's picture is still found beside the set.
    driver.click(f().Button2);
    // Still only the refusal: going back to question 1 opened its picture without a second error.
    EXPECT_EQ(errors().size(), 1u);
    EXPECT_TRUE(p().soranika2->visible());
    EXPECT_TRUE(p().viewers.QuestionImageOpen);
}

// A set is in use, on question 2 in three-choice mode, when a file that cannot be opened is
// chosen: the set stays, only the new file's path and folder are taken over.
class OpenErrorTest : public LoadTest {
protected:
    // Expects `message` with its final "." and runs from start() to the last check, so a caller
    // that loops has to reset the program in between.
    void expect_open_error(const std::string& path, const char* message) {
        start();
        load(write_numbered_set("set.txt", 2));
        // Button1 reveals the answer of question 1. CheckBox1 then goes on to question 2 in
        // three-choice mode, which gives phase Asking and CurrentNo 2.
        driver.click(f().Button1);
        driver.click(f().CheckBox1);
        ASSERT_THAT(errors(), IsEmpty());
        const auto memo1 = lines(f().Memo1);
        const auto memo2 = lines(f().Memo2);
        // Set by hand, so that finding it true afterwards proves that the failed load reset it. A
        // fresh run would have it true anyway.
        p().run.AllCorrect = false;

        p().app.tracing = true;
        load(path);
        EXPECT_THAT(errors(), ElementsAre(message));
        // The box adds the final "."; the trace records the message itself.
        const std::string bare(message, std::strlen(message) - 1);
        // The trace began just before the load, so these two entries are all of it: after the
        // colour change nothing on the form is touched before the error.
        EXPECT_THAT(p().app.trace, ElementsAre("Form1.Memo2.FontColor", "ErrorBox " + S(bare)));
        EXPECT_EQ(p().quiz.QuizFilePath, path);
        // From here on attachments of the set still in use are looked for beside the new file,
        // because the folder changes while the questions stay.
        EXPECT_EQ(p().quiz.QuizFolder, fs::path(path).parent_path().string() + "/");
        EXPECT_TRUE(p().quiz.QuizLoaded);
        EXPECT_TRUE(p().run.AllCorrect);
        EXPECT_EQ(p().quiz.QuestionCount, 2);
        EXPECT_EQ(U(p().quiz.QuizTitle), "れんしゅう");
        EXPECT_EQ(U(cell(2, 1)), "もんだい2");
        EXPECT_EQ(p().run.CurrentNo, 2);
        EXPECT_EQ(p().run.Phase, state::RunPhase::Asking);
        EXPECT_TRUE(p().run.ThreeChoiceMode);
        EXPECT_EQ(lines(f().Memo1), memo1);
        EXPECT_EQ(lines(f().Memo2), memo2);
        EXPECT_EQ(U(f().Edit2.text()), "2");
    }
};

TEST_F(OpenErrorTest, FileThatCannotBeOpenedLeavesTheLoadedSetButNamesTheNewFile) {
    struct Case {
        const char* what;
        const char* name;
        const char* message;
    };
    const Case cases[] = {
        {"missing file", "nothing.txt", "ﾌｧｲﾙが見つかりません."},
        {"missing folder", "no/such.txt", "不正なﾌｧｲﾙ名です."},
        {"a folder", "folder.txt", "ﾌｧｲﾙへのｱｸｾｽが拒否されました."},
    };
    // A folder named like a set file can be chosen by name. It exists but cannot be read as a
    // file, so it gets the message for refused access and not the one for a missing file.
    fs::create_directories(sets_dir() / "folder.txt");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        driver.error_boxes.clear();
        expect_open_error((sets_dir() / c.name).string(), c.message);
        program.reset();
    }
}

TEST_F(OpenErrorTest, FileWithoutReadPermission) {
    const std::string path = write_set("locked.txt", "T", {Question{}});
    fs::permissions(path, fs::perms::none);
    // Root may read a file whatever its permissions, so the error could not occur there. Checked
    // before the program is started.
    if (::access(path.c_str(), R_OK) == 0) GTEST_SKIP() << "running as root: reading is allowed";
    expect_open_error(path, "ﾌｧｲﾙへのｱｸｾｽが拒否されました.");
}

TEST_F(OpenErrorTest, AfterAFailedFirstLoadTheRunHandlersStayInert) {
    start();
    load((sets_dir() / "nothing.txt").string());
    ASSERT_THAT(errors(), ElementsAre("ﾌｧｲﾙが見つかりません."));
    // True with no questions at all, so QuizLoaded alone does not tell whether there is something
    // to present.
    EXPECT_TRUE(p().quiz.QuizLoaded);
    EXPECT_EQ(p().quiz.QuestionCount, 0);

    p().app.tracing = true;
    driver.click(f().Button1);
    driver.click(f().Button5);
    driver.click(f().Button2);
    driver.click(f().Memo3);
    driver.click(f().CheckBox1);
    driver.click(f().Memo4);
    // Clicking the box still changes its own tick. None of the other presses leaves a trace, and
    // the mode stays off in spite of the tick.
    EXPECT_THAT(p().app.trace, ElementsAre("Form1.CheckBox1.Checked"));
    EXPECT_EQ(errors().size(), 1u);
    EXPECT_EQ(p().run.CurrentNo, 0);
    EXPECT_FALSE(p().run.ThreeChoiceMode);
    EXPECT_EQ(U(f().Edit3.text()), "");
}

TEST_F(LoadTest, FolderOfAPathHoldingSoAndHyouIsItsRealFolder) {
    start();
    // In code page 932 both characters end in the byte 5C, the backslash. Looking for the last
    // separator byte by byte would cut the path inside 表, and the picture beside the set would not
    // be found.
    const fs::path folder = sets_dir() / "ソ表";
    copy_picture(folder / "表.bmp");
    Question q;
    q.question_attachment = "表.bmp";
    const std::string path = write_set("ソ表/ソ表.txt", "ソ", {q});
    load(path);
    EXPECT_THAT(errors(), IsEmpty());
    EXPECT_EQ(p().quiz.QuizFolder, folder.string() + "/");
    EXPECT_EQ(p().quiz.QuizFilePath, path);
    EXPECT_TRUE(p().soranika2->visible());
    EXPECT_NE(p().soranika2->Image1.picture(), nullptr);
}

TEST_F(LoadTest, ShorterSecondSetNeverReachesTheOldRows) {
    start();
    load(write_numbered_set("long.txt", 3));
    // Two presses put the run on question 3, a number the second set does not have, so the new
    // load must go back to 1.
    driver.click(f().Button5);
    driver.click(f().Button5);
    load(write_numbered_set("short.txt", 1));
    ASSERT_THAT(errors(), IsEmpty());
    EXPECT_EQ(U(f().Edit2.text()), "1");
    EXPECT_EQ(U(f().Edit3.text()), "1");
    // The rows past the new count keep the first set's text but are never shown.
    EXPECT_EQ(U(cell(2, 1)), "もんだい2");
    for (int i = 0; i < 3; ++i) {
        driver.click(f().Button5);
        EXPECT_EQ(p().run.CurrentNo, 1);
        EXPECT_THAT(lines(f().Memo1), ElementsAre("もんだい1"));
    }
    driver.click(f().Button1);
    // Question 1 is also the last one now, so revealing its answer ends the run and adds the
    // closing line. If the old count of 3 were still in use, the phase would be Answered.
    EXPECT_EQ(p().run.Phase, state::RunPhase::Finished);
    EXPECT_THAT(lines(f().Memo2), ElementsAre("こたえ1", "これで、おしまいです"));
}

TEST_F(LoadTest, LoadingInThreeChoiceModeSwitchesTheModeOff) {
    start();
    load(write_numbered_set("first.txt", 2));
    driver.click(f().CheckBox1);
    ASSERT_TRUE(p().run.ThreeChoiceMode);
    std::vector<Question> questions(1);
    // Three different texts, so that each of the memos below can be told apart.
    questions[0].choice1 = "あ";
    questions[0].choice2 = "い";
    questions[0].choice3 = "う";
    load(write_set("second.txt", "にばん", questions));
    EXPECT_THAT(errors(), IsEmpty());
    // The box and the mode have to change together. A tick left behind would no longer match how
    // the next press is handled.
    EXPECT_FALSE(f().CheckBox1.checked());
    EXPECT_FALSE(p().run.ThreeChoiceMode);
    EXPECT_THAT(lines(f().Memo2), ElementsAre(kThink));
    // With the mode off Memo3 is blank, while Memo4 and Memo5 already hold choices 2 and 3.
    EXPECT_EQ(U(f().Memo3.text()), "");
    EXPECT_EQ(U(f().Memo4.text()), "い");
    EXPECT_EQ(U(f().Memo5.text()), "う");
}

TEST_F(LoadTest, FieldSixMustBeAWholeNumber) {
    struct Case {
        const char* field6;
        int value; // -1000: refused
    };
    // A leading blank, a sign and a hexadecimal "$" are accepted, so "$A" gives 10. A trailing
    // blank and a full-width digit are refused. Numbers outside 1 to 3, such as 0 and -1, load
    // without an error, since only the form of the number is checked.
    const Case cases[] = {
        {" 2", 2}, {"+3", 3}, {"$A", 10}, {"0", 0}, {"-1", -1}, {"2 ", -1000}, {"２", -1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field6);
        driver.error_boxes.clear();
        start();
        Question q;
        q.correct = c.field6;
        load(write_set("set.txt", "T", {q}));
        if (c.value == -1000) {
            // The message quotes the field unchanged, trailing blank included.
            EXPECT_THAT(errors(),
                        ElementsAre("'" + std::string(c.field6) + "' は整数ではありません."));
        } else {
            EXPECT_THAT(errors(), IsEmpty());
            EXPECT_EQ(p().run.CorrectChoice, c.value);
        }
        program.reset();
    }
}

} // namespace
} // namespace soranika_test
