// Saving and starting anew in the editor on the headless driver: a name that is taken is asked
// about, the set's own name is not; a new set asks before unsaved edits go; attachments held
// for a set without a file go with it at its first save, and a failed save takes them back;
// the error box's message ends once; the tried program's window opens beside the editor.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "app/program.hpp"
#include "editor/edit_form.hpp"
#include "editor/editor.hpp"
#include "program_fixture.hpp"

namespace soranika_test {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

class Saving : public ProgramTest {
protected:
    Saving() { e.app.start(); }
    editor::Editor e{driver};
    editor::TEditForm& ef() { return *e.form; }
    // The questions asked so far, and the buttons of the last one.
    std::vector<std::string> asked() const {
        std::vector<std::string> texts;
        for (const auto& box : driver.question_boxes) texts.push_back(box.text);
        return texts;
    }
    std::vector<std::string> offered() const {
        return driver.question_boxes.empty() ? std::vector<std::string>{}
                                             : driver.question_boxes.back().buttons;
    }
    void answer(const std::vector<int>& buttons) {
        for (int button : buttons) driver.answer_question(button);
    }
};

TEST_F(Saving, ANameThatIsTakenIsAskedAboutAndTheSetsOwnNameIsNot) {
    const std::string other = write_set("other.txt", "べつの もんだい", {Question{}});
    const std::string before = bytes_of(other);
    ef().TitleEdit.user_type(S("あたらしい"));
    struct Case {
        const char* what;
        std::vector<int> answers;
        bool overwritten;
    };
    for (const Case& c : {Case{"cancelled", {1}, false}, Case{"no answer", {}, false},
                          Case{"overwrite", {0}, true}}) {
        SCOPED_TRACE(c.what);
        driver.question_boxes.clear();
        answer(c.answers);
        driver.answer_dialog(other);
        ef().SaveAsButton.user_click();
        EXPECT_THAT(asked(), ElementsAre("「other.txt」は もう あります。うわがきしますか？"));
        EXPECT_THAT(offered(), ElementsAre("うわがきする", "キャンセル"));
        EXPECT_EQ(bytes_of(other) != before, c.overwritten);
        EXPECT_EQ(e.path.empty(), !c.overwritten);
    }
    EXPECT_EQ(bytes_of(other + ".bak"), before);
    // The set's own name again, by either button: saved without a question.
    driver.question_boxes.clear();
    ef().TitleEdit.user_type(S("また かえた"));
    driver.answer_dialog(other);
    ef().SaveAsButton.user_click();
    ef().TitleEdit.user_type(S("もう いちど"));
    ef().SaveButton.user_click();
    EXPECT_THAT(asked(), IsEmpty());
    EXPECT_THAT(bytes_of(other), HasSubstr(S("もう いちど")));
    EXPECT_TRUE(errors().empty()) << errors().front();
}

TEST_F(Saving, ANewSetAsksBeforeUnsavedEditsGo) {
    const std::string path = write_set("set.txt", "もとの もんだい", {Question{}, Question{}});
    e.open(path);
    // Without edits nothing is asked.
    ef().NewButton.user_click();
    EXPECT_THAT(asked(), IsEmpty());
    EXPECT_TRUE(e.path.empty());
    EXPECT_EQ(e.document.count(), 1);
    EXPECT_EQ(U(ef().FileLabel.caption()), "（あたらしい もんだい）");

    e.open(path);
    ef().TitleEdit.user_type(S("かえた"));
    answer({2}); // cancel
    ef().NewButton.user_click();
    EXPECT_EQ(e.path, path);
    EXPECT_THAT(offered(), ElementsAre("ほぞんする", "ほぞんしない", "キャンセル"));
    answer({0}); // save, then start anew
    ef().NewButton.user_click();
    EXPECT_THAT(bytes_of(path), HasSubstr(S("かえた")));
    EXPECT_TRUE(e.path.empty());
    EXPECT_EQ(U(ef().TitleEdit.text()), "");
    EXPECT_FALSE(ef().UndoButton.enabled());

    ef().TitleEdit.user_type(S("すてる"));
    answer({1}); // discard
    ef().NewButton.user_click();
    EXPECT_EQ(U(ef().TitleEdit.text()), "");
    EXPECT_FALSE(e.document.modified());
    EXPECT_EQ(asked().size(), 3u);
}

// The held picture goes with the set; a file of that name already beside the set is kept, and
// the set names the picture under a free name. A save that fails takes every copy back.
TEST_F(Saving, HeldAttachmentsGoWithTheFirstSaveAndComeBackWhenItFails) {
    const fs::path picture = fs::path(SORANIKA_SOURCE_DIR) / "demo" / "hoshi.bmp";
    driver.answer_dialog(picture.string());
    ef().QuestionFileButton.user_click();
    ef().AnswerFileButton.user_click(); // cancelled: nothing changes
    EXPECT_EQ(U(ef().QuestionFileEdit.text()), "hoshi.bmp");
    ASSERT_TRUE(ef().Preview.picture());

    // A folder in the way of the set: nothing is left beside it.
    fs::create_directories(sets_dir() / "dir.txt");
    driver.answer_dialog((sets_dir() / "dir.txt").string());
    answer({0});
    ef().SaveAsButton.user_click();
    EXPECT_THAT(errors(), ElementsAre(HasSubstr("おなじ名前のフォルダーがあります")));
    EXPECT_FALSE(fs::exists(sets_dir() / "hoshi.bmp"));
    EXPECT_TRUE(e.path.empty());
    EXPECT_TRUE(ef().Preview.picture());

    // Another hoshi.bmp is there already: it stays, and the set's picture takes a free name.
    write_file("hoshi.bmp", "another picture");
    driver.answer_dialog((sets_dir() / "star.txt").string());
    ef().SaveAsButton.user_click();
    EXPECT_EQ(errors().size(), 1u);
    EXPECT_EQ(bytes_of(sets_dir() / "hoshi.bmp"), "another picture");
    EXPECT_EQ(bytes_of(sets_dir() / "hoshi-2.bmp"), bytes_of(picture));
    EXPECT_EQ(U(ef().QuestionFileEdit.text()), "hoshi-2.bmp");
    EXPECT_THAT(bytes_of(sets_dir() / "star.txt"), HasSubstr("\r\nhoshi-2.bmp\r\n"));
    EXPECT_FALSE(e.document.modified());
    EXPECT_TRUE(ef().Preview.picture());
}

// The error box puts a full stop after a message unless it ends in one: the editor's own
// messages end without one, so that the box never shows 「。.」.
TEST_F(Saving, AFailedSaveSaysWhyOnceAndKeepsTheFile) {
    const std::string path = write_set("set.txt", "もんだい", {Question{}});
    e.open(path);
    ef().TitleEdit.user_type(S("かえた"));
    fs::remove(path);
    fs::create_directory(path);
    ef().SaveButton.user_click();
    ASSERT_EQ(driver.error_boxes.size(), 1u);
    const std::string shown = U(driver.error_boxes[0].text);
    EXPECT_THAT(shown, HasSubstr("もとのファイルはそのままです"));
    EXPECT_FALSE(shown.ends_with("。.")) << shown;
}

TEST_F(Saving, TheTriedProgramsWindowOpensBesideTheEditorNotOverItsButtons) {
    e.open(write_set("set.txt", "ためし", {Question{}}));
    ef().TryButton.user_click();
    ASSERT_TRUE(e.trial);
    const toolkit::Rect editor = ef().bounds(), tried = e.trial->Form1->bounds();
    EXPECT_GE(tried.left, editor.left + editor.width);
    const int buttons_bottom = editor.top + toolkit::kCaptionHeight + ef().TryButton.bounds().top +
                               ef().TryButton.bounds().height;
    EXPECT_GT(tried.top, buttons_bottom);
}

// A spreadsheet opens as a set titled with its name, says what could not stand in a set, and
// is saved back as CSV; 「なまえをつけてほぞん」 writes a set file from it.
TEST_F(Saving, ASpreadsheetOpensAndSavesAsCsvOrAsASet) {
    const std::string csv =
        write_file("keisan.csv", "\xEF\xBB\xBFq,a,c1,c2,c3,せいかい,,\r\n1+1は？,2,1,2,3,2,,"
                                 "\r\n\"2+2\nは？\",4,3,4,5,2,,\r\n");
    driver.answer_dialog(csv);
    ef().OpenButton.user_click();
    EXPECT_EQ(U(driver.dialogs_shown.back().title), "ひらく");
    ASSERT_TRUE(errors().empty()) << errors().front();
    EXPECT_EQ(U(ef().TitleEdit.text()), "keisan");
    EXPECT_EQ(e.document.count(), 2);
    EXPECT_EQ(U(ef().QuestionEdit.text()), "1+1は？");
    ASSERT_EQ(e.conversions.size(), 1u);
    EXPECT_THAT(e.conversions[0],
                HasSubstr("3 ぎょうめ： もんだい 2 の 1 れつめの セルの なかの かいぎょう"));

    ef().AnswerEdit.user_type(S("に"));
    ef().SaveButton.user_click();
    EXPECT_EQ(bytes_of(csv),
              S("もんだい,こたえ,えらび1,えらび2,えらび3,せいかい,もんだいのえ,こたえのえ\r\n"
                "1+1は？,に,1,2,3,2,,\r\n2+2 は？,4,3,4,5,2,,\r\n"));
    driver.answer_dialog((sets_dir() / "keisan.txt").string());
    ef().SaveAsButton.user_click();
    EXPECT_EQ(bytes_of(sets_dir() / "keisan.txt"),
              S("keisan\r\n1+1は？\r\nに\r\n1\r\n2\r\n3\r\n2\r\n\r\n\r\n2+2 "
                "は？\r\n4\r\n3\r\n4\r\n5\r\n2\r\n\r\n\r\n"));

    // Bytes that are no table: a clear message, and the set in the window stays.
    driver.answer_dialog(write_file("junk.csv", std::string("\x89PNG\r\n\x1A\n\0\0", 10)));
    ef().OpenButton.user_click();
    EXPECT_THAT(errors(), ElementsAre(HasSubstr("CSV の ファイルでは ありません")));
    EXPECT_EQ(U(ef().TitleEdit.text()), "keisan");
}

} // namespace
} // namespace soranika_test
