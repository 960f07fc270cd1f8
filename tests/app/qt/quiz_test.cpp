// A quiz as the child plays it: a set chosen in the real file dialog, its questions walked
// through with the real buttons, and three-choice mode judged by clicks on the choice boxes.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>

#include "app_fixture.hpp"

namespace app_qt_test {
namespace {

using Quiz = ProgramOnQt;
using soranika_test::numbered_questions;

// The names the dialog's file list shows for the folder it is in.
QStringList listed(QFileDialog& box) {
    // This is the object name inside Qt's own dialog; a platform's native dialog has no such
    // child, and the result is then an empty list.
    const auto* view = box.findChild<QListView*>(QStringLiteral("listView"));
    QStringList names;
    if (view == nullptr) return names;
    const QAbstractItemModel* model = view->model();
    // Rows are counted under the view's root index, the folder on show, because the model's top
    // level is not that folder.
    for (int r = 0; r < model->rowCount(view->rootIndex()); ++r)
        names << model->index(r, 0, view->rootIndex()).data().toString();
    // Makes the result independent of the view's order. The sort is case-sensitive, so
    // "KANJI1.TXT" comes before "kanji1.txt".
    names.sort();
    return names;
}

TEST_F(Quiz, TheRealFileDialogListsSetsOfEitherCaseAndLoadsTheTypedOne) {
    // The two sets differ in title and length, 3 questions against 1, so loading the one with the
    // other case shows in Edit1 and Edit2.
    const std::string chosen = write_set("kanji1.txt", "かんじ　１ねん", numbered_questions(3));
    write_set("KANJI1.TXT", "べつのもんだい", numbered_questions(1));
    write_file("notes.doc", "x");
    const QString folder = QString::fromStdString(sets_dir().string());

    // Both lists outlive the single calls of the driver's callback, and their being empty marks
    // which stage it has reached.
    QStringList filters, names;
    NameTyping choose(QString::fromStdString(chosen));
    // Works in stages, returning false until the dialog is finished: read the filters and change
    // folder, wait for the listing, then type the name.
    ModalDriver dialog([&](QWidget& modal) {
        auto* box = qobject_cast<QFileDialog*>(&modal);
        if (box == nullptr) return false;
        if (filters.isEmpty()) {
            const auto* types = box->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            for (int i = 0; i < types->count(); ++i) filters << types->itemText(i);
            // The dialog fills its list asynchronously, so the names are read in a later call.
            box->setDirectory(folder); // the child's walk through the folders
            return false;
        }
        if (names.isEmpty()) {
            // Two names are expected, since the filter drops notes.doc. Reading earlier could
            // catch the old folder or a half-filled list.
            if (QDir(box->directory()) != QDir(folder) || listed(*box).size() < 2) return false;
            names = listed(*box);
        }
        // Once names is filled, later calls skip both stages above and come straight here.
        return choose.step(*box);
    });
    // The driver has to exist before this click, as the modal dialog opened by it waits for an
    // answer.
    click(f().Button4);
    ASSERT_TRUE(dialog.done());

    ASSERT_FALSE(filters.isEmpty());
    EXPECT_EQ(filters.first(), Q("Text files (*.TXT)"));
    EXPECT_EQ(filters, (QStringList{Q("Text files (*.TXT)"), Q("All files(*.*)")}));
    EXPECT_EQ(names, (QStringList{"KANJI1.TXT", "kanji1.txt"}));

    EXPECT_EQ(text_of(f().Edit1), Q("かんじ　１ねん"));
    EXPECT_EQ(text_of(f().Edit2), Q("3"));
    EXPECT_EQ(text_of(f().Edit3), Q("1"));
    EXPECT_EQ(text_of(f().Memo1), Q("もんだい1"));
    EXPECT_EQ(text_of(f().Memo2), Q("答をかんがえてから「せいかいを見る」ﾎﾞﾀﾝをおしてね"));
    EXPECT_EQ(text_of(f().Button1), Q("せいかいを見る"));
}

TEST_F(Quiz, ACancelledDialogLeavesTheStartTexts) {
    ModalDriver dialog([](QWidget& modal) {
        auto* box = qobject_cast<QFileDialog*>(&modal);
        if (box == nullptr) return false;
        // Closes the dialog without a choice, as its cancel button would.
        box->reject();
        return true;
    });
    click(f().Button4);
    ASSERT_TRUE(dialog.done());
    EXPECT_EQ(text_of(f().Edit1), Q("ここに　もんだいめいが　でます。"));
    EXPECT_EQ(text_of(f().Edit3), QString());
    // Nothing is loaded, so the reveal button does nothing.
    click(f().Button1);
    EXPECT_EQ(text_of(f().Memo2), Q("ここに、せいかいが　でます。"));
}

TEST_F(Quiz, AShortSetIsPlayedToItsEndWithTheRevealButton) {
    load(write_set("two.txt", "ふたつ", numbered_questions(2)));
    ASSERT_EQ(text_of(f().Edit3), Q("1"));

    // The state expected after one click on Button1, not before it.
    struct Step {
        const char* number;
        QStringList question;
        QStringList answer_box;
        const char* button1;
    };
    const QString next_line = Q("「つぎをやる」をクリックしてください。");
    const QString think = Q("答をかんがえてから「せいかいを見る」ﾎﾞﾀﾝをおしてね");
    // Clicks alternate between revealing and moving on: click 1 shows answer 1, click 2 brings
    // question 2, click 3 shows the last answer with the closing line, click 4 wraps round to
    // question 1.
    const std::vector<Step> after_each_click{
        {"1", {Q("もんだい1")}, {Q("こたえ1"), next_line}, "つぎをやる"},
        {"2", {Q("もんだい2")}, {think}, "せいかいを見る"},
        {"2", {Q("もんだい2")}, {Q("こたえ2"), Q("これで、おしまいです")}, "はじめからやる"},
        {"1", {Q("もんだい1")}, {think}, "せいかいを見る"},
    };
    // Each pass starts from the state the previous click left, so the steps cannot be reordered or
    // run alone.
    for (std::size_t i = 0; i < after_each_click.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "click " << i + 1);
        const Step& s = after_each_click[i];
        click(f().Button1);
        EXPECT_EQ(text_of(f().Edit3), Q(s.number));
        EXPECT_EQ(memo_lines(f().Memo1), s.question);
        EXPECT_EQ(memo_lines(f().Memo2), s.answer_box);
        EXPECT_EQ(text_of(f().Button1), Q(s.button1));
        EXPECT_EQ(widget_as<QPlainTextEdit>(f().Memo2)->palette().color(QPalette::Text),
                  QColor(0, 0, 255));
    }
}

TEST_F(Quiz, ThreeChoiceModeJudgesClicksOnTheChoiceBoxes) {
    // The "2" makes the second choice the right one, hence Memo3 is wrong and Memo4 right below.
    load(write_set("three.txt", "みっつ", numbered_questions(2, "2")));
    auto* box = qobject_cast<QCheckBox*>(widget(f().CheckBox1));
    ASSERT_NE(box, nullptr);
    // On the box itself, not in the empty space right of its text.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    EXPECT_TRUE(box->isChecked());
    // The first number is the question, the second the choice. Ticking the box fills in the
    // current question's choices at once, without a further click.
    EXPECT_EQ(text_of(f().Memo3), Q("えらび1の1"));
    EXPECT_EQ(text_of(f().Memo4), Q("えらび1の2"));
    EXPECT_EQ(text_of(f().Memo5), Q("えらび1の3"));
    EXPECT_EQ(text_of(f().Memo2), Q("  ↓せいかいをクリックしてね"));

    const auto* memo2 = widget_as<QPlainTextEdit>(f().Memo2);
    // Grabs Image1 afresh on each call, so it can be used after every click to see which picture
    // is showing now.
    const auto expect_picture = [this](const char* demo) {
        SCOPED_TRACE(demo);
        const QImage shown = grab(widget(f().Image1));
        const QImage expected = demo_picture(demo);
        for (const QPoint at : {QPoint(0, 0), QPoint(40, 40), QPoint(80, 80), QPoint(25, 55)})
            EXPECT_TRUE(same_pixel(shown.pixel(at), expected.pixel(at))) << at.x() << "," << at.y();
    };

    // A wrong choice leaves the question open: the prompt is repeated, the text stays blue and
    // another box can be clicked.
    click_memo(f().Memo3); // wrong
    EXPECT_EQ(memo_lines(f().Memo2),
              (QStringList{Q("ちがいます！！"), Q(" "), Q("  ↓せいかいをクリックしてね")}));
    EXPECT_EQ(memo2->palette().color(QPalette::Text), QColor(0, 0, 255));
    expect_picture("batu1.bmp");

    click_memo(f().Memo4); // right
    EXPECT_EQ(memo_lines(f().Memo2), (QStringList{Q("こたえ1"), Q("せいかいです！！"),
                                                  Q("「つぎをやる」をクリックしてください。")}));
    // Red marks the right answer only; the next question must set the colour back.
    EXPECT_EQ(memo2->palette().color(QPalette::Active, QPalette::Text), QColor(255, 0, 0));
    EXPECT_EQ(text_of(f().Button1), Q("つぎをやる"));
    expect_picture("maru1.bmp");

    // The next question brings the mascot back and the answer box to blue.
    click(f().Button1);
    EXPECT_EQ(text_of(f().Memo4), Q("えらび2の2"));
    EXPECT_EQ(memo2->palette().color(QPalette::Text), QColor(0, 0, 255));
    expect_picture("mascot.bmp");
}

} // namespace
} // namespace app_qt_test
