/*
 * Lays out the window with fixed positions, captions and tab numbers, and gives the editor a way
 * to reach the text boxes by field number. The controls are built as members, after the Form base
 * they are handed, in the order the class declares them. No behaviour is attached here: the Editor
 * constructor sets the handlers once the form exists, and its views fill the controls from the
 * document. Preview and PreviewText take up the same rectangle, so showing one relies on the other
 * being hidden. The last radio item stands for the value 0, and the editor's conversions between
 * item and field depend on that order.
 */
#include "editor/edit_form.hpp"

namespace editor {

namespace {
using namespace toolkit;
} // namespace

// clang-format off
TEditForm::TEditForm(Application& app)
    : Form(app, {.name = "EditForm",
                 .caption = "ソラニカ もんだいづくり", .bounds = {40, 30, 900, 656}}),
      NewButton(*this, nullptr, {.name = "NewButton", .bounds = {8, 8, 81, 25}, .text = "あたらしく", .tab = 0}),
      OpenButton(*this, nullptr, {.name = "OpenButton", .bounds = {93, 8, 81, 25}, .text = "ひらく", .tab = 1}),
      SaveButton(*this, nullptr, {.name = "SaveButton", .bounds = {178, 8, 81, 25}, .text = "ほぞん", .tab = 2}),
      SaveAsButton(*this, nullptr, {.name = "SaveAsButton", .bounds = {263, 8, 129, 25},
                                    .text = "なまえをつけてほぞん", .tab = 3}),
      UndoButton(*this, nullptr, {.name = "UndoButton", .bounds = {488, 8, 89, 25}, .text = "もとにもどす", .tab = 4}),
      RedoButton(*this, nullptr, {.name = "RedoButton", .bounds = {581, 8, 89, 25}, .text = "やりなおす", .tab = 5}),
      TryButton(*this, nullptr, {.name = "TryButton", .bounds = {680, 8, 137, 25},
                                 .text = "このもんだいをためす", .tab = 6}),
      LinkButton(*this, nullptr, {.name = "LinkButton", .bounds = {680, 376, 121, 25},
                                  .text = "リンクをつくる", .tab = 40}),
      PrintButton(*this, nullptr, {.name = "PrintButton", .bounds = {396, 8, 81, 25}, .text = "いんさつ", .tab = 41}),
      FileLabel(*this, nullptr, {.name = "FileLabel", .bounds = {704, 48, 190, 12}}),
      TitleLabel(*this, nullptr, {.name = "TitleLabel", .bounds = {8, 48, 80, 12}, .text = "もんだいめい"}),
      TitleEdit(*this, nullptr, {.name = "TitleEdit", .bounds = {96, 44, 601, 20}, .tab = 7}),
      QuestionList(*this, nullptr, {.name = "QuestionList", .bounds = {8, 76, 281, 320}, .tab = 8}),
      AddButton(*this, nullptr, {.name = "AddButton", .bounds = {8, 404, 89, 25}, .text = "ついか", .tab = 9}),
      InsertButton(*this, nullptr, {.name = "InsertButton", .bounds = {104, 404, 89, 25}, .text = "まえにいれる", .tab = 10}),
      DuplicateButton(*this, nullptr, {.name = "DuplicateButton", .bounds = {200, 404, 89, 25}, .text = "コピー", .tab = 11}),
      DeleteButton(*this, nullptr, {.name = "DeleteButton", .bounds = {8, 436, 89, 25}, .text = "けす", .tab = 12}),
      UpButton(*this, nullptr, {.name = "UpButton", .bounds = {104, 436, 89, 25}, .text = "うえへ", .tab = 13}),
      DownButton(*this, nullptr, {.name = "DownButton", .bounds = {200, 436, 89, 25}, .text = "したへ", .tab = 14}),
      QuestionLabel(*this, nullptr, {.name = "QuestionLabel", .bounds = {304, 80, 88, 12}, .text = "1 もんだい"}),
      QuestionEdit(*this, nullptr, {.name = "QuestionEdit", .bounds = {400, 76, 489, 20}, .tab = 15}),
      AnswerLabel(*this, nullptr, {.name = "AnswerLabel", .bounds = {304, 108, 88, 12}, .text = "2 こたえ"}),
      AnswerEdit(*this, nullptr, {.name = "AnswerEdit", .bounds = {400, 104, 489, 20}, .tab = 16}),
      Choice1Label(*this, nullptr, {.name = "Choice1Label", .bounds = {304, 136, 88, 12}, .text = "3 えらび 1"}),
      Choice1Edit(*this, nullptr, {.name = "Choice1Edit", .bounds = {400, 132, 489, 20}, .tab = 17}),
      Choice2Label(*this, nullptr, {.name = "Choice2Label", .bounds = {304, 164, 88, 12}, .text = "4 えらび 2"}),
      Choice2Edit(*this, nullptr, {.name = "Choice2Edit", .bounds = {400, 160, 489, 20}, .tab = 18}),
      Choice3Label(*this, nullptr, {.name = "Choice3Label", .bounds = {304, 192, 88, 12}, .text = "5 えらび 3"}),
      Choice3Edit(*this, nullptr, {.name = "Choice3Edit", .bounds = {400, 188, 489, 20}, .tab = 19}),
      CorrectGroup(*this, nullptr, {.name = "CorrectGroup", .bounds = {304, 216, 585, 89},
                                    .text = "6 せいかいの えらび", .tab = 20},
                   {"1", "2", "3", "0: どれを えらんでも こたえを みせる"}, 0),
      QuestionFileLabel(*this, nullptr, {.name = "QuestionFileLabel", .bounds = {304, 320, 88, 12},
                                         .text = "7 もんだいの え"}),
      QuestionFileEdit(*this, nullptr, {.name = "QuestionFileEdit", .bounds = {400, 316, 393, 20}, .tab = 21}),
      QuestionFileButton(*this, nullptr, {.name = "QuestionFileButton", .bounds = {800, 314, 89, 25},
                                          .text = "えらぶ…", .tab = 22}),
      AnswerFileLabel(*this, nullptr, {.name = "AnswerFileLabel", .bounds = {304, 348, 88, 12},
                                       .text = "8 こたえの え"}),
      AnswerFileEdit(*this, nullptr, {.name = "AnswerFileEdit", .bounds = {400, 344, 393, 20}, .tab = 23}),
      AnswerFileButton(*this, nullptr, {.name = "AnswerFileButton", .bounds = {800, 342, 89, 25},
                                        .text = "えらぶ…", .tab = 24}),
      Preview(*this, nullptr, {.name = "Preview", .bounds = {304, 376, 369, 249}}),
      PreviewText(*this, nullptr, {.name = "PreviewText", .bounds = {304, 376, 369, 249}, .visible = false}),
      FindingsLabel(*this, nullptr, {.name = "FindingsLabel", .bounds = {8, 472, 281, 12},
                                     .text = "きをつけること"}),
      Findings(*this, nullptr, {.name = "Findings", .bounds = {8, 488, 289, 137}, .tab = 25}),
      FileDialog(*this, "FileDialog") {}
// clang-format on

Edit* TEditForm::field_edit(int field) {
    // Fields count from 1 as in the file, while a Question's cells count from 0, so the box for
    // field 3 shows cell 2. The editor loops over 1 to 5, 7 and 8 to fill these boxes and attach
    // their handlers, and uses the result without testing it, so each of those numbers must keep a
    // box. The pointer refers to a member of the form and is good only as long as the form lives.
    switch (field) {
    case 1:
        return &QuestionEdit;
    case 2:
        return &AnswerEdit;
    // Choice n is field n + 2, so choices 1 to 3 are fields 3 to 5.
    case 3:
        return &Choice1Edit;
    case 4:
        return &Choice2Edit;
    case 5:
        return &Choice3Edit;
    // Fields 7 and 8 name attachments: typing in either box also makes it the one the preview
    // tries first.
    case 7:
        return &QuestionFileEdit;
    case 8:
        return &AnswerFileEdit;
    // Numbers outside 1 to 8 end here too, so a caller with an unchecked number has to test for
    // nullptr. Field 6 is read and written through CorrectGroup, which is no Edit and can't be
    // returned from here.
    default:
        return nullptr;
    }
}

} // namespace editor
