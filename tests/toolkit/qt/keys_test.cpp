// The keyboard and the close box on real windows: a key chord that no widget takes reaches the
// form's shortcut table, a close box asks the form's close query, and the question box shows
// the buttons it was given and answers with the one clicked.
#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>

#include "qt_fixture.hpp"

namespace toolkit_qt_test {
namespace {

TEST_F(QtForms, AKeyChordThatNoWidgetTakesReachesTheShortcutTable) {
    int presses = 0;
    main.Button1.on_click = [&] { ++presses; };
    main.add_shortcut(keys::ctrl('S'), main.Button1);
    main.add_shortcut({keys::f(5)}, main.Button1);
    QWidget* button = widget(main.Button1);
    button->setFocus();
    QTest::keyClick(button, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(presses, 1);
    QTest::keyClick(button, Qt::Key_F5);
    EXPECT_EQ(presses, 2);
    // Not in the table: nothing.
    QTest::keyClick(button, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(button, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(presses, 2);
    // From a text box too.
    QWidget* edit = widget(main.Edit1);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_F5);
    EXPECT_EQ(presses, 3);
    // A disabled button is not pressed.
    main.Button1.set_enabled(false);
    button->setFocus();
    QTest::keyClick(window(main), Qt::Key_F5);
    EXPECT_EQ(presses, 3);
}

TEST_F(QtForms, TheCloseBoxAsksTheFormsCloseQuery) {
    show_active(settings);
    bool allow = false;
    int asked = 0;
    settings.on_close_query = [&] {
        ++asked;
        return allow;
    };
    window(settings)->close();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(settings.visible());
    EXPECT_TRUE(window(settings)->isVisible());
    allow = true;
    window(settings)->close();
    EXPECT_EQ(asked, 2);
    EXPECT_FALSE(settings.visible());
    EXPECT_FALSE(window(settings)->isVisible());
}

TEST_F(QtForms, TheQuestionBoxShowsItsButtonsAndAnswersWithTheOneClicked) {
    QString title, text;
    QStringList labels;
    while_modal(50, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        text = box->text();
        for (QAbstractButton* b : box->buttons()) labels << b->text();
        for (QAbstractButton* b : box->buttons())
            if (b->text() == QStringLiteral("ほぞんしない")) b->click();
    });
    EXPECT_EQ(app.ask("ほぞんしますか？", {"ほぞんする", "ほぞんしない", "キャンセル"}), 1);
    EXPECT_EQ(title, QStringLiteral("ソラニカ"));
    EXPECT_EQ(text, QStringLiteral("ほぞんしますか？"));
    labels.sort();
    QStringList expected{QStringLiteral("ほぞんする"), QStringLiteral("ほぞんしない"),
                         QStringLiteral("キャンセル")};
    expected.sort();
    EXPECT_EQ(labels, expected);
    // Closed without a button: no answer.
    while_modal(50, [] {
        if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget())) box->done(0);
    });
    EXPECT_EQ(app.ask("もういちど？", {"はい", "いいえ"}), -1);
}

} // namespace
} // namespace toolkit_qt_test
