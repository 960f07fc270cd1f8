// 「いんさつ」: the worksheet of the set as it stands in the editor — its title, each question
// numbered in order with its picture, its choices and room to write, and from a new page the
// answer sheet with each answer and its right choice. A picture prints as the program shows
// it; one that cannot be shown is named with the reason, and the rest still prints.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "editor/edit_form.hpp"
#include "editor/editor.hpp"
#include "editor/worksheet.hpp"
#include "program_fixture.hpp"

namespace soranika_test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

class Worksheets : public ProgramTest {
protected:
    Worksheets() {
        e.on_print = [this](const editor::Worksheet& w) { printed.push_back(w); };
        e.app.start();
    }
    // Where each of the texts first stands in the HTML from `from` on, in order: npos for one
    // missing or out of order.
    static bool in_order(const std::string& html, const std::vector<std::string>& texts,
                         std::size_t from = 0) {
        for (const auto& t : texts) {
            from = html.find(t, from);
            if (from == std::string::npos) return false;
            from += t.size();
        }
        return true;
    }

    editor::Editor e{driver};
    std::vector<editor::Worksheet> printed;
};

TEST_F(Worksheets, HoldEveryQuestionInOrderAndThenEveryAnswerWithItsRightChoice) {
    Question pictured = numbered_question(1, "3");
    pictured.question_attachment = "hoshi.bmp";
    pictured.answer_attachment = "ringo3.jpg";
    Question written = numbered_question(2, "0");
    written.choice1 = written.choice2 = written.choice3 = "";
    Question unsafe = numbered_question(3, "2");
    unsafe.question = "1 < 2 & \"3\"";
    write_file("hoshi.bmp",
               bytes_of(std::filesystem::path(SORANIKA_SOURCE_DIR) / "demo/hoshi.bmp"));
    write_file("ringo3.jpg",
               bytes_of(std::filesystem::path(SORANIKA_SOURCE_DIR) / "demo/ringo3.jpg"));
    const std::string set = write_set("sheet.TXT", "かけざん", {pictured, written, unsafe});
    e.app.dispatch([&] { e.open(set); });
    e.form->PrintButton.user_click();

    ASSERT_EQ(printed.size(), 1u);
    const editor::Worksheet& w = printed.front();
    EXPECT_EQ(w.title, "かけざん");
    const std::string& h = w.html;
    const auto answers = h.find("class=\"answers\"");
    ASSERT_NE(answers, std::string::npos);
    const std::string sheet = h.substr(0, answers), key = h.substr(answers);

    EXPECT_TRUE(
        in_order(sheet, {"<h1>かけざん</h1>", "なまえ", "1.", "もんだい1", "src=\"picture:0\"",
                         "（１）えらび1の1", "（２）えらび1の2", "（３）えらび1の3", "こたえ　＿",
                         "2.", "もんだい2", "こたえ　＿", "3.", "1 &lt; 2 &amp; &quot;3&quot;"}))
        << sheet;
    EXPECT_THAT(sheet, Not(HasSubstr("こたえ1")));   // the worksheet gives nothing away
    EXPECT_THAT(sheet, Not(HasSubstr("えらび2の"))); // a question without choices lists none
    EXPECT_TRUE(
        in_order(key, {"かけざん　こたえ", "1.", "（３）えらび1の3", "こたえ1", "src=\"picture:1\"",
                       "2.", "こたえ2", "3.", "（２）えらび3の2", "こたえ3"}))
        << key;

    // The pictures as the program shows them: the star whole, the apple to the picture box.
    ASSERT_EQ(w.pictures.size(), 2u);
    EXPECT_FALSE(w.pictures[0].empty());
    EXPECT_LE(w.pictures[1].stored_width, 369);
    EXPECT_LE(w.pictures[1].stored_height, 249);
    EXPECT_THAT(h, HasSubstr("width=\"" + std::to_string(w.pictures[0].stored_width) + "\""));
}

TEST_F(Worksheets, NameAPictureThatCannotBeShownAndPrintTheRest) {
    Question missing = numbered_question(1);
    missing.question_attachment = "nai.bmp";
    Question broken = numbered_question(2);
    broken.question_attachment = "kowareta.jpg";
    Question unknown = numbered_question(3);
    unknown.question_attachment = "photo.png";
    write_file("kowareta.jpg", "not a picture");
    write_file("photo.png", "\x89PNG");
    const std::string set = write_set("broken.TXT", "え", {missing, broken, unknown});
    e.app.dispatch([&] { e.open(set); });
    e.form->PrintButton.user_click();

    ASSERT_EQ(printed.size(), 1u);
    const std::string& h = printed.front().html;
    EXPECT_TRUE(in_order(h, {"もんだい1", "え「nai.bmp」", "もんだい2", "え「kowareta.jpg」",
                             "もんだい3", "え「photo.png」", "拡張子 .png"}))
        << h;
    EXPECT_TRUE(printed.front().pictures.empty());
    EXPECT_TRUE(errors().empty());
}

TEST_F(Worksheets, PrintTheSetAsTypedBeforeItIsSavedOnCtrlP) {
    e.form->TitleEdit.user_type(S("まだ ほぞんしていない"));
    e.form->QuestionEdit.user_type(S("あたらしい もんだい"));
    e.form->user_key({.key = 'P', .ctrl = true});
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_TRUE(in_order(printed.front().html, {"まだ ほぞんしていない", "あたらしい もんだい"}));
}

TEST_F(Worksheets, SayWhereNothingPrints) {
    e.on_print = nullptr;
    e.form->PrintButton.user_click();
    EXPECT_THAT(errors(), ::testing::ElementsAre("ここでは いんさつ できません."));
}

} // namespace
} // namespace soranika_test
