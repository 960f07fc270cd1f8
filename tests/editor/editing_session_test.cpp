// A teacher's session in the editor on the headless driver: a new set with a picture, a
// reordering, undo and redo, findings that follow the typing, saving; then the main program
// loads the saved file and a child plays it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "app/program.hpp"
#include "editor/edit_form.hpp"
#include "editor/editor.hpp"
#include "program_fixture.hpp"
#include "state/viewer_windows.hpp"

namespace soranika_test {
namespace {

namespace fs = std::filesystem;
using ::testing::AllOf;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

class EditingSession : public ProgramTest {
protected:
    editor::Editor& e() {
        if (!m_editor) m_editor = std::make_unique<editor::Editor>(driver);
        return *m_editor;
    }
    editor::TEditForm& ef() { return *e().form; }
    void type(toolkit::Edit& edit, const std::string& utf8) { edit.user_type(S(utf8)); }
    std::vector<std::string> rows(const toolkit::ListBox& list) {
        std::vector<std::string> out;
        for (const auto& item : list.items()) out.push_back(U(item));
        return out;
    }
    // The findings, each whole again: a long one goes on over rows that begin with "　".
    std::vector<std::string> findings() {
        std::vector<std::string> out;
        for (const std::string& row : rows(ef().Findings)) {
            if (row.starts_with("　") && !out.empty())
                out.back() += row.substr(std::string("　").size());
            else
                out.push_back(row);
        }
        return out;
    }

private:
    std::unique_ptr<editor::Editor> m_editor;
};

TEST_F(EditingSession, ANewSetWithAPictureIsSavedReorderedAndPlayed) {
    e().app.start();
    type(ef().TitleEdit, "どうぶつ");
    type(ef().QuestionEdit, "ほしの えは どれ？");
    type(ef().AnswerEdit, "ほし");
    type(ef().Choice1Edit, "つき");
    type(ef().Choice2Edit, "ほし");
    type(ef().Choice3Edit, "たいよう");
    ef().CorrectGroup.user_select(1);

    // A picture before the set has a file: held aside and previewed, and copied beside the
    // set when it is first saved.
    const fs::path picture = fs::path(SORANIKA_SOURCE_DIR) / "demo" / "hoshi.bmp";
    driver.answer_dialog(picture.string());
    ef().QuestionFileButton.user_click();
    EXPECT_EQ(U(driver.dialogs_shown.back().title), "ひらく");
    EXPECT_EQ(U(ef().QuestionFileEdit.text()), "hoshi.bmp");
    EXPECT_TRUE(ef().Preview.visible());
    EXPECT_THAT(findings(), ElementsAre("きをつけることは ありません"));
    const std::string held = e().folder();
    EXPECT_FALSE(fs::exists(sets_dir() / "hoshi.bmp"));

    const fs::path set = sets_dir() / "doubutsu";
    driver.answer_dialog(set.string());
    ef().SaveButton.user_click();
    EXPECT_EQ(U(driver.dialogs_shown.back().title), "ほぞん");
    EXPECT_EQ(U(driver.dialogs_shown.back().button), "ほぞん");
    ASSERT_TRUE(fs::exists(sets_dir() / "doubutsu.TXT"));
    EXPECT_EQ(bytes_of(sets_dir() / "hoshi.bmp"), bytes_of(picture));
    EXPECT_FALSE(fs::exists(held)); // the holding folder goes once its files are beside the set
    ASSERT_TRUE(ef().Preview.picture());

    // A second question, moved in front of the first.
    ef().AddButton.user_click();
    type(ef().QuestionEdit, "いぬは なんと なく？");
    type(ef().AnswerEdit, "わん");
    type(ef().Choice1Edit, "わん");
    type(ef().Choice2Edit, "にゃあ");
    type(ef().Choice3Edit, "もう");
    ef().CorrectGroup.user_select(3);
    ef().UpButton.user_click();
    EXPECT_THAT(rows(ef().QuestionList),
                ElementsAre("1 いぬは なんと なく？", "2 ほしの えは どれ？"));
    EXPECT_EQ(ef().QuestionList.item_index(), 0);

    // Findings follow the typing.
    type(ef().AnswerFileEdit, "nothere.bmp");
    EXPECT_THAT(findings(), Contains(HasSubstr("もんだい 1・8： ファイル「nothere.bmp」")));
    type(ef().AnswerFileEdit, "");
    EXPECT_THAT(findings(), ElementsAre("きをつけることは ありません"));

    // Undo the typing and the move, redo the move.
    ef().UndoButton.user_click(); // the answer's attachment, typed and cleared: one step
    ef().UndoButton.user_click(); // the move
    EXPECT_EQ(rows(ef().QuestionList)[0], "1 ほしの えは どれ？");
    ef().RedoButton.user_click();
    EXPECT_EQ(rows(ef().QuestionList)[0], "1 いぬは なんと なく？");
    EXPECT_THAT(U(ef().FileLabel.caption()), HasSubstr("＊"));

    ef().SaveButton.user_click();
    EXPECT_EQ(U(ef().FileLabel.caption()), "doubutsu.TXT");
    EXPECT_TRUE(errors().empty()) << errors().front();
    Question dog{"いぬは なんと なく？", "わん", "わん", "にゃあ", "もう", "0", "", ""};
    Question star{"ほしの えは どれ？", "ほし", "つき", "ほし", "たいよう", "2", "hoshi.bmp", ""};
    EXPECT_EQ(bytes_of(sets_dir() / "doubutsu.TXT"),
              S("どうぶつ\r\n") + S([&] {
                  std::string lines;
                  for (const Question& q : {dog, star})
                      for (const std::string& field :
                           {q.question, q.answer, q.choice1, q.choice2, q.choice3, q.correct,
                            q.question_attachment, q.answer_attachment})
                          lines += field + "\r\n";
                  return lines;
              }()));

    // The child plays it in the main program.
    start();
    load((sets_dir() / "doubutsu.TXT").string());
    EXPECT_EQ(U(f().Edit1.text()), "どうぶつ");
    EXPECT_EQ(U(f().Edit2.text()), "2");
    EXPECT_THAT(lines(f().Memo1), ElementsAre("いぬは なんと なく？"));
    f().Button5.user_click();
    EXPECT_THAT(lines(f().Memo1), ElementsAre("ほしの えは どれ？"));
    EXPECT_TRUE(p().soranika2->visible());
    ASSERT_TRUE(p().soranika2->Image1.picture());
    EXPECT_EQ(p().soranika2->Image1.picture()->width, ef().Preview.picture()->width);
    f().Button1.user_click();
    EXPECT_THAT(lines(f().Memo2), Contains(HasSubstr("ほし")));
    EXPECT_TRUE(errors().empty());
}

TEST_F(EditingSession, TryingAQuestionShowsItInTheProgramsOwnWindow) {
    const fs::path picture = fs::path(SORANIKA_SOURCE_DIR) / "demo" / "hoshi.bmp";
    fs::copy_file(picture, sets_dir() / "hoshi.bmp");
    const std::string path =
        write_set("try.txt", "ためし",
                  {Question{}, Question{"ほし？", "ほし", "a", "b", "c", "1", "hoshi.bmp", ""}});
    e().open(path);
    e().app.start();
    ef().QuestionList.user_select(1);
    ef().TryButton.user_click();
    ASSERT_TRUE(e().trial);
    app::Program& trial = *e().trial;
    EXPECT_TRUE(trial.Form1->visible());
    EXPECT_EQ(U(trial.Form1->Edit3.text()), "2");
    EXPECT_THAT(lines(trial.Form1->Memo1), ElementsAre("ほし？"));
    EXPECT_TRUE(trial.soranika2->visible());
    EXPECT_TRUE(errors().empty()) << errors().front();

    // Closing the tried window leaves the editor running; the next try shows it again.
    trial.Form1->user_close();
    EXPECT_FALSE(driver.quit_requested);
    EXPECT_FALSE(trial.Form1->visible());
    ef().QuestionList.user_select(0);
    ef().TryButton.user_click();
    EXPECT_TRUE(trial.Form1->visible());
    EXPECT_THAT(lines(trial.Form1->Memo1), ElementsAre("もんだい"));
}

TEST_F(EditingSession, OpeningAConvertedSetSaysWhatChangedAndAFailedSaveSaysWhy) {
    const std::string path = write_file("utf8.txt", "たいとる\nもんだい\nこたえ\n\n\n\n1\n\n\n");
    e().open(path);
    EXPECT_THAT(findings(), ElementsAre(HasSubstr("へんかん： UTF-8"),
                                        HasSubstr("へんかん： 行の終わりが LF だけ")));
    EXPECT_THAT(U(ef().FileLabel.caption()), HasSubstr("＊"));
    // Opening another set over unsaved edits takes a second press.
    const std::string other = write_set("other.txt", "べつ", {Question{}});
    driver.answer_dialog(other);
    ef().OpenButton.user_click();
    EXPECT_THAT(errors(), ElementsAre(HasSubstr("もういちど「ひらく」を おしてください")));
    EXPECT_EQ(e().path, path);
    ef().OpenButton.user_click();
    EXPECT_EQ(e().path, other);
    ef().UndoButton.user_click(); // nothing to undo in a set just opened
    EXPECT_EQ(U(ef().TitleEdit.text()), "べつ");
    e().open(path);

    // A folder in the way of the file: the save fails with a message, the set stays unsaved,
    // and nobody is told of a saved file (the page would offer it as a download).
    std::vector<std::string> told;
    e().on_saved = [&told](const std::string& saved) { told.push_back(saved); };
    fs::create_directories(sets_dir() / "dir.txt");
    driver.answer_dialog((sets_dir() / "dir.txt").string());
    ef().SaveAsButton.user_click();
    EXPECT_THAT(errors().back(),
                HasSubstr("保存できませんでした（おなじ名前のフォルダーがあります）"));
    EXPECT_THAT(U(ef().FileLabel.caption()), HasSubstr("utf8.txt ＊"));
    EXPECT_THAT(told, IsEmpty());
    driver.answer_dialog((sets_dir() / "fixed.txt").string());
    ef().SaveAsButton.user_click();
    EXPECT_THAT(told, ElementsAre((sets_dir() / "fixed.txt").string()));
}

// Leaving the window by its close box: nothing is asked without edits; over edits each answer
// does what it says (no answer is a cancel), and a save that fails keeps the window open.
TEST_F(EditingSession, LeavingOverUnsavedEditsAsksAndGoesOnlyWhenTheyAreSafe) {
    const std::string path = write_set("leave.txt", "たいとる", {Question{}});
    struct Case {
        const char* what;
        bool edited;
        int answer; // the button: save, don't save, cancel
        bool save_fails;
        bool asked, leaves, saved;
    };
    const Case cases[] = {
        {"no edits", false, -1, false, false, true, false},
        {"discard", true, 1, false, true, true, false},
        {"cancel", true, 2, false, true, false, false},
        {"no answer", true, -1, false, true, false, false},
        {"save", true, 0, false, true, true, true},
        {"save fails", true, 0, true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        editor::Editor e(driver);
        e.app.start();
        e.open(path);
        if (c.edited) type(e.form->TitleEdit, "かえた");
        if (c.save_fails) { // a folder in the way of the file
            fs::remove(path);
            fs::create_directory(path);
        }
        driver.question_boxes.clear();
        if (c.asked) driver.answer_question(c.answer);
        driver.close(*e.form);
        ASSERT_EQ(driver.question_boxes.size(), c.asked ? 1u : 0u);
        if (c.asked) {
            EXPECT_EQ(driver.question_boxes[0].caption, "ソラニカ もんだいづくり");
            EXPECT_EQ(driver.question_boxes[0].text, editor::kLeaveQuestion);
            EXPECT_THAT(driver.question_boxes[0].buttons,
                        ElementsAre("ほぞんする", "ほぞんしない", "キャンセル"));
        }
        EXPECT_EQ(e.app.terminated(), c.leaves);
        if (c.save_fails)
            fs::remove(path);
        else
            EXPECT_EQ(bytes_of(path).find(S("かえた")) != std::string::npos, c.saved);
        write_set("leave.txt", "たいとる", {Question{}});
    }
}

// The usual shortcuts press the window's own buttons through its shortcut table, the same on
// the desktop and in the page; a disabled button's chord does nothing.
TEST_F(EditingSession, TheEightShortcutsPressTheWindowsButtons) {
    using toolkit::keys::ctrl, toolkit::keys::ctrl_shift;
    const std::string path = write_set("keys.txt", "たいとる", {Question{}});
    e().app.start();
    e().open(path);
    EXPECT_FALSE(ef().UndoButton.enabled());
    EXPECT_TRUE(driver.key(ef(), ctrl('Z'))); // the window's chord, its button off
    EXPECT_EQ(U(ef().TitleEdit.text()), "たいとる");

    type(ef().TitleEdit, "かえた");
    struct Step {
        const char* what;
        toolkit::KeyChord chord;
        const char* title;
    };
    for (const Step& s : {Step{"Ctrl+Z undoes", ctrl('Z'), "たいとる"},
                          Step{"Ctrl+Shift+Z redoes", ctrl_shift('Z'), "かえた"},
                          Step{"Ctrl+Z again", ctrl('Z'), "たいとる"},
                          Step{"Ctrl+Y redoes", ctrl('Y'), "かえた"}}) {
        SCOPED_TRACE(s.what);
        EXPECT_TRUE(driver.key(ef(), s.chord));
        EXPECT_EQ(U(ef().TitleEdit.text()), s.title);
    }
    EXPECT_TRUE(driver.key(ef(), ctrl('S')));
    EXPECT_THAT(bytes_of(path), HasSubstr(S("かえた")));
    EXPECT_FALSE(e().document.modified());

    // Ctrl+O and Ctrl+Shift+S open the file dialog (cancelled here).
    for (const toolkit::KeyChord& chord : {ctrl('O'), ctrl_shift('S')}) {
        const std::size_t shown = driver.dialogs_shown.size();
        EXPECT_TRUE(driver.key(ef(), chord));
        EXPECT_EQ(driver.dialogs_shown.size(), shown + 1);
    }
    // Ctrl+N over edits asks the leave question; cancelled, the set stays.
    type(ef().TitleEdit, "また");
    EXPECT_TRUE(driver.key(ef(), ctrl('N')));
    ASSERT_EQ(driver.question_boxes.size(), 1u);
    EXPECT_EQ(driver.question_boxes[0].text, editor::kLeaveQuestion);
    EXPECT_EQ(e().path, path);
    // F5 tries the question in the program's window.
    EXPECT_TRUE(driver.key(ef(), {toolkit::keys::f(5)}));
    ASSERT_TRUE(e().trial);
    EXPECT_TRUE(e().trial->Form1->visible());
    // Keys that are no shortcut of the window.
    for (const toolkit::KeyChord& chord :
         {toolkit::KeyChord{'S'}, ctrl('Q'), toolkit::KeyChord{'S', true, false, true}})
        EXPECT_FALSE(driver.key(ef(), chord));
}

// `soranika-editor SET.TXT` from the set's folder: the attachments are looked for there.
TEST_F(EditingSession, ASetNamedFromItsOwnFolderFindsItsAttachments) {
    fs::copy_file(fs::path(SORANIKA_SOURCE_DIR) / "demo" / "hoshi.bmp", sets_dir() / "hoshi.bmp");
    Question q;
    q.question_attachment = "hoshi.bmp";
    write_set("rel.txt", "えつき", {q});
    const fs::path before = fs::current_path();
    fs::current_path(sets_dir());
    e().open("rel.txt");
    fs::current_path(before);
    EXPECT_EQ(e().folder(), sets_dir().string() + "/");
    EXPECT_THAT(findings(), ElementsAre("きをつけることは ありません"));
    EXPECT_TRUE(ef().Preview.visible());
}

TEST_F(EditingSession, ThePreviewShowsTheAttachmentLastTypedOrChosenOrSaysWhyItCannot) {
    for (const char* name : {"hoshi.bmp", "doubutsu.doc"})
        fs::copy_file(fs::path(SORANIKA_SOURCE_DIR) / "demo" / name, sets_dir() / name);
    Question q;
    q.question_attachment = "hoshi.bmp";
    q.answer_attachment = "doubutsu.doc";
    e().open(write_set("both.txt", "ふたつ", {q}));
    e().app.start();
    EXPECT_TRUE(ef().Preview.visible());
    EXPECT_FALSE(ef().PreviewText.visible());
    driver.type(ef().AnswerFileEdit, "DOUBUTSU.DOC");
    EXPECT_FALSE(ef().Preview.visible());
    ASSERT_TRUE(ef().PreviewText.visible());
    EXPECT_THAT(ef().PreviewText.items(), Contains(S("いぬ ： わんわん")));
    driver.type(ef().QuestionFileEdit, "HOSHI.BMP");
    EXPECT_TRUE(ef().Preview.visible());
    EXPECT_FALSE(ef().PreviewText.visible());
    // A picture that is not there: the preview says so, instead of showing the other one.
    driver.type(ef().QuestionFileEdit, "NONE.BMP");
    EXPECT_FALSE(ef().Preview.visible());
    ASSERT_TRUE(ef().PreviewText.visible());
    EXPECT_THAT(rows(ef().PreviewText), Contains("「NONE.BMP」は みせられません："));
    EXPECT_THAT(ef().PreviewText.items(), Not(Contains(S("いぬ ： わんわん"))));
    // Emptied, the field leaves the preview to the other attachment.
    driver.type(ef().QuestionFileEdit, "");
    EXPECT_THAT(ef().PreviewText.items(), Contains(S("いぬ ： わんわん")));
}

// Characters that code page 932 lacks are found as they are typed and stay in the boxes; the
// file keeps its old bytes until a second press of 「ほぞん」 saves them as "?".
TEST_F(EditingSession, TextThatCodePage932CannotHoldIsFoundAndSavedOnlyWhenAskedTwice) {
    const std::string path = write_set("kanji.txt", "かんじ", {Question{}, Question{}});
    const std::string before = bytes_of(path);
    e().open(path);
    e().app.start();
    std::vector<std::string> told;
    e().on_saved = [&told](const std::string& saved) { told.push_back(saved); };
    driver.type_unicode(ef().TitleEdit, "かんじ😀");
    driver.type_unicode(ef().QuestionEdit, "𠮷野家の 😀？");
    EXPECT_THAT(findings(),
                ElementsAre(HasSubstr("もんだいめい： 「U+1F600」はシフトJISで保存できない"),
                            HasSubstr("もんだい 1・1： 「U+20BB7 U+1F600」はシフトJISで")));
    ef().QuestionList.user_select(1);
    ef().QuestionList.user_select(0);
    EXPECT_EQ(ef().QuestionEdit.exact(), "𠮷野家の 😀？"); // the box still shows what was typed

    ef().SaveButton.user_click();
    EXPECT_THAT(errors(), ElementsAre(AllOf(HasSubstr("もんだいめい の「U+1F600」などは"),
                                            HasSubstr("もういちど「ほぞん」を おしてください"))));
    EXPECT_EQ(bytes_of(path), before);
    EXPECT_THAT(U(ef().FileLabel.caption()), HasSubstr("＊"));

    // Mending the title leaves the question: the next press warns again.
    driver.type_unicode(ef().TitleEdit, "かんじ");
    ef().SaveButton.user_click();
    EXPECT_THAT(errors().back(), HasSubstr("もんだい 1・1 の「U+20BB7 U+1F600」などは"));
    EXPECT_EQ(bytes_of(path), before);
    EXPECT_THAT(told, IsEmpty());
    ef().SaveButton.user_click();
    EXPECT_EQ(errors().size(), 2u);
    EXPECT_THAT(told, ElementsAre(path));
    Question saved;
    saved.question = "?野家の ?？";
    EXPECT_EQ(bytes_of(path), bytes_of(write_set("expected.txt", "かんじ", {saved, Question{}})));
}

TEST(AttachmentName, KeepsNamesInsideTheFolderAndMakesOthersFit) {
    const fs::path dir =
        fs::temp_directory_path() / ("soranika-names-" + std::to_string(::getpid()));
    fs::create_directories(dir / "sub");
    const std::string folder = dir.string() + "/";
    std::ofstream(dir / "taken.bmp") << "other";
    std::ofstream(dir / "same.bmp") << "same";
    const fs::path outside =
        fs::temp_directory_path() / ("soranika-outside-" + std::to_string(::getpid()));
    fs::create_directories(outside);
    std::ofstream(outside / "taken.bmp") << "new";
    std::ofstream(outside / "same.bmp") << "same";
    std::ofstream(outside / "😀ほし.bmp") << "x";
    // A name that is no UTF-8: a Shift-JIS katakana, then "a", then あ cut off.
    const std::string broken = std::string("\x83\x8F") + "a\xE3\x81.bmp";
    std::ofstream(outside / broken) << "x";
    EXPECT_EQ(editor::attachment_name(folder, folder + "sub/pic.bmp"), "sub/pic.bmp");
    std::ofstream(dir / "sub" / "😀.bmp") << "x";
    EXPECT_EQ(editor::attachment_name(folder, folder + "sub/😀.bmp"), "_.bmp");
    EXPECT_EQ(editor::attachment_name(folder, (outside / "taken.bmp").string()), "taken-2.bmp");
    EXPECT_EQ(editor::attachment_name(folder, (outside / "same.bmp").string()), "same.bmp");
    EXPECT_EQ(editor::attachment_name(folder, (outside / "😀ほし.bmp").string()), "_ほし.bmp");
    // Each byte that is no UTF-8 becomes "_" of its own; the characters around it stay.
    EXPECT_EQ(editor::attachment_name(folder, (outside / broken).string()), "__a__.bmp");
    fs::remove_all(dir);
    fs::remove_all(outside);
}

} // namespace
} // namespace soranika_test
