// The editor in a real window: typing, choosing a question and a right choice reach the set
// through the Qt backend, and the window is photographed for a developer to look at.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTest>

#include "app/program.hpp"
#include "editor/edit_form.hpp"
#include "editor/editor.hpp"
#include "set_files.hpp"
#include "state/main_window.hpp"
#include "toolkit/qt/platform.hpp"

namespace soranika_test {
namespace {

namespace fs = std::filesystem;

class EditorWindow : public TempFolder {
protected:
    toolkit::qt::QtPlatform platform;
    template <typename W> W* widget(const toolkit::Control& control) {
        auto* w = qobject_cast<W*>(platform.widget_of(control));
        EXPECT_NE(w, nullptr) << control.name();
        return w;
    }
};

// A long finding goes on over rows that each fit the list: none needs scrolling sideways.
void rows_fit(const QListWidget* findings) {
    const QFontMetrics metrics(findings->font());
    for (int row = 0; row < findings->count(); ++row)
        EXPECT_LE(metrics.horizontalAdvance(findings->item(row)->text()),
                  findings->viewport()->width())
            << findings->item(row)->text().toStdString();
}

TEST_F(EditorWindow, TypingAndChoosingReachTheSetAndTheWindowLooksRight) {
    copy_demo("hoshi.bmp", "hoshi.bmp");
    Question star{"ほしの えは どれ？", "ほし", "つき", "ほし", "たいよう", "2", "hoshi.bmp", ""};
    Question dog{"いぬは なんと なく？", "わん", "わん", "にゃあ", "もう", "x", "", ""};
    const std::string path = write("doubutsu.txt", set_bytes("どうぶつ", {star, dog}));
    editor::Editor e(platform);
    e.open(path);
    e.app.start();
    QWidget* window = platform.window_of(*e.form);
    ASSERT_NE(window, nullptr);
    QTest::qWait(50);

    // Every control lies inside the window: none is cut at the bottom or the right.
    const toolkit::Control* edges[] = {&e.form->Findings, &e.form->Preview, &e.form->QuestionEdit,
                                       &e.form->AnswerFileButton};
    for (const toolkit::Control* control : edges)
        EXPECT_TRUE(window->rect().contains(platform.widget_of(*control)->geometry()))
            << control->name();
    EXPECT_EQ(widget<QLineEdit>(e.form->TitleEdit)->text(), QStringLiteral("どうぶつ"));
    auto* list = widget<QListWidget>(e.form->QuestionList);
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->currentRow(), 0);

    // The second question's right choice is no number: the findings say so.
    auto* findings = widget<QListWidget>(e.form->Findings);
    ASSERT_GE(findings->count(), 1);
    EXPECT_TRUE(findings->item(0)->text().contains(QStringLiteral("もんだい 2・6")));
    rows_fit(findings);

    // Choosing it with the mouse shows its fields; the right choice is none of the four.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(1)).center());
    EXPECT_EQ(e.current, 1);
    EXPECT_EQ(widget<QLineEdit>(e.form->QuestionEdit)->text(),
              QStringLiteral("いぬは なんと なく？"));
    const auto radios = platform.widget_of(e.form->CorrectGroup)->findChildren<QRadioButton*>();
    ASSERT_EQ(radios.size(), 4);
    for (auto* radio : radios) EXPECT_FALSE(radio->isChecked());

    // Typing and a click on "0: ..." change the set, and the finding goes.
    auto* answer = widget<QLineEdit>(e.form->AnswerEdit);
    answer->setFocus();
    QTest::keyClick(answer, Qt::Key_End);
    QTest::keyClicks(answer, QStringLiteral("!"));
    EXPECT_EQ(text::to_utf8(e.document.question(1)[1].text), "わん!");
    QTest::mouseClick(radios[3], Qt::LeftButton, {}, QPoint(8, radios[3]->height() / 2));
    EXPECT_EQ(e.document.question(1)[5].text, "0");
    EXPECT_FALSE(findings->item(0)->text().contains(QStringLiteral("もんだい 2・6")));
    EXPECT_TRUE(widget<QLabel>(e.form->FileLabel)->text().contains(QStringLiteral("＊")));

    // The first question again, with its picture in the preview, for the photograph.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(0)).center());
    EXPECT_TRUE(platform.widget_of(e.form->Preview)->isVisible());

    // A character that code page 932 lacks, as an input method gives it: the box keeps it and
    // the findings name it.
    auto* choice3 = widget<QLineEdit>(e.form->Choice3Edit);
    choice3->setFocus();
    QTest::keyClick(choice3, Qt::Key_End);
    QInputMethodEvent composed;
    composed.setCommitString(QStringLiteral("𠮷"));
    QApplication::sendEvent(choice3, &composed);
    EXPECT_EQ(choice3->text(), QStringLiteral("たいよう𠮷"));
    EXPECT_EQ(e.document.question(0)[4].exact, "たいよう𠮷");
    EXPECT_TRUE(findings->item(0)->text().contains(QStringLiteral("もんだい 1・5： 「U+20BB7」")));
    rows_fit(findings);
    QTest::qWait(50);
    window->grab().save(QStringLiteral(SCREENSHOT_DIR "/editor-window.png"));
    e.app.terminate();
}

// The tried question opens in the program's own main window; closing that window is not
// closing the editor.
TEST_F(EditorWindow, TryingAQuestionOpensTheProgramsWindowBesideTheEditor) {
    for (const char* media : {"mascot.bmp", "maru1.bmp", "batu1.bmp"}) copy_demo(media, media);
    const fs::path before = fs::current_path();
    fs::current_path(dir()); // the program reads its mascot from the folder it starts in
    const std::string path = write("set.txt", set_bytes("ためし", {Question{}}));
    editor::Editor e(platform);
    e.media_folder = dir().string() + "/";
    e.open(path);
    e.app.start();
    QTest::mouseClick(platform.widget_of(e.form->TryButton), Qt::LeftButton);
    ASSERT_TRUE(e.trial);
    QWidget* tried = platform.window_of(*e.trial->Form1);
    ASSERT_NE(tried, nullptr);
    EXPECT_TRUE(tried->isVisible());
    EXPECT_TRUE(platform.widget_of(e.trial->Form1->Memo1)->isVisible());
    tried->close();
    QTest::qWait(20);
    EXPECT_FALSE(tried->isVisible());
    EXPECT_TRUE(platform.window_of(*e.form)->isVisible());
    EXPECT_FALSE(e.app.terminated());
    fs::current_path(before);
    e.app.terminate();
}

} // namespace
} // namespace soranika_test
