// The time attack on the real clock: switched on in the real settings window, counted down on
// Button7 by the real timer, ticking on while an error box is open, and restarted once by a
// click back into the main window from a viewer.
#include <functional>

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>

#include "app_fixture.hpp"
#include "toolkit/qt/spin_edit.hpp"

namespace app_qt_test {
namespace {

class TimeAttack : public ProgramOnQt {
protected:
    // "ﾀｲﾑｱﾀｯｸをやる" in the settings window, and the seconds typed over the box's text
    // when given; then "もどる".
    void switch_on(const char* seconds) {
        click(f().Button7);
        QWidget* settings = window(*p().Form5);
        ASSERT_NE(settings, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(settings, 5000));
        EXPECT_EQ(settings->windowTitle(), Q("ﾀｲﾑｱﾀｯｸせんたく"));

        auto* on = settings->findChild<QRadioButton*>(QStringLiteral("RadioGroup1.item1"));
        ASSERT_NE(on, nullptr);
        EXPECT_EQ(on->text(), Q("ﾀｲﾑｱﾀｯｸをやる"));
        QTest::mouseClick(on, Qt::LeftButton, {}, QPoint(6, on->height() / 2));
        EXPECT_TRUE(on->isChecked());

        if (seconds != nullptr) {
            auto* spin = widget_as<toolkit::qt::SpinEditWidget>(p().Form5->SpinEdit1);
            ASSERT_NE(spin, nullptr);
            QLineEdit* edit = spin->line_edit();
            QTest::mouseClick(edit, Qt::LeftButton);
            QTest::keyClick(edit, Qt::Key_End);
            QTest::keyClick(edit, Qt::Key_Home, Qt::ShiftModifier);
            QTest::keyClicks(edit, QString::fromUtf8(seconds));
            EXPECT_EQ(edit->text(), QString::fromUtf8(seconds));
        }
        click(p().Form5->Button1);
        EXPECT_TRUE(wait_until([settings] { return !settings->isVisible(); }, 2000));
        // Nothing is waiting for an answer yet: the button keeps its label.
        EXPECT_EQ(text_of(f().Button7), Q("ﾀｲﾑｱﾀｯｸ"));
    }

    QString button7() const { return text_of(program->Form1->Button7); }
};

// The texts Button7 shows, one entry per change, until `last` shows or `ms` have passed.
QStringList watch(const std::function<QString()>& read, const QString& last, int ms) {
    QStringList seen{read()};
    QElapsedTimer clock;
    clock.start();
    while (seen.back() != last && clock.elapsed() < ms) {
        QTest::qWait(10);
        if (read() != seen.back()) seen << read();
    }
    return seen;
}

TEST_F(TimeAttack, CountsDownOnTheRealClockAndRevealsTheAnswerAtZero) {
    switch_on("3");
    load(write_set("short.txt", "はやい", {{.answer = "こたえ1"}, {.answer = "こたえ2"}}));
    ASSERT_EQ(button7(), Q("3"));
    EXPECT_EQ(text_of(f().Button1), Q("せいかいを見る"));

    const QStringList seen = watch([this] { return button7(); }, Q("0"), 5000);
    EXPECT_EQ(seen, (QStringList{"3", "2", "1", "0"}));
    EXPECT_EQ(memo_lines(f().Memo2),
              (QStringList{Q("こたえ1"), Q("「つぎをやる」をクリックしてください。")}));
    EXPECT_EQ(text_of(f().Button1), Q("つぎをやる"));

    // The count stays stopped at "0" until the next question.
    QTest::qWait(1300);
    EXPECT_EQ(button7(), Q("0"));
    click(f().Button1);
    EXPECT_EQ(button7(), Q("3"));
}

TEST_F(TimeAttack, TheClockTicksOnWhileAnErrorBoxIsOpen) {
    switch_on(nullptr); // 10 seconds
    load(write_set("broken.txt", "こわれた",
                   {{.answer = "こたえ1"}, {.question = "え", .question_attachment = "nai.jpg"}}));
    ASSERT_EQ(button7(), Q("10"));

    QString message;
    QStringList while_open;
    QElapsedTimer open_for;
    ModalDriver box([&](QWidget& modal) {
        auto* error = qobject_cast<QMessageBox*>(&modal);
        if (error == nullptr) return false;
        if (!open_for.isValid()) {
            open_for.start();
            message = error->text();
        }
        if (while_open.isEmpty() || while_open.back() != button7()) while_open << button7();
        if (open_for.elapsed() < 2600) return false;
        QTest::mouseClick(error->button(QMessageBox::Ok), Qt::LeftButton);
        return true;
    });
    click(f().Button5); // question 2's picture is missing
    ASSERT_TRUE(box.done());

    EXPECT_TRUE(message.contains(QStringLiteral("nai.jpg"))) << message.toStdString();
    // At least two ticks arrived while the box was open, each one lower.
    ASSERT_GE(while_open.size(), 3) << while_open.join(QLatin1Char(' ')).toStdString();
    for (int i = 1; i < while_open.size(); ++i)
        EXPECT_EQ(while_open[i].toInt(), while_open[i - 1].toInt() - 1)
            << while_open.join(QLatin1Char(' ')).toStdString();
    // And it goes on after the box has closed.
    const QString after = button7();
    EXPECT_TRUE(wait_until([&] { return button7() != after; }, 1500));
    EXPECT_EQ(button7().toInt(), after.toInt() - 1);
}

TEST_F(TimeAttack, AClickBackIntoTheMainWindowRestartsTheCountOnce) {
    copy_demo("ringo3.jpg", sets_dir());
    switch_on(nullptr); // 10 seconds
    int activations = 0;
    auto activate = f().on_activate;
    f().on_activate = [&activations, activate] {
        ++activations;
        activate();
    };

    load(write_set("picture.txt", "え",
                   {{.answer = "りんご", .question_attachment = "ringo3.jpg"}, {}}));
    ASSERT_NE(window(*p().soranika2), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window(*p().soranika2), 5000));
    EXPECT_EQ(p().app.active_form(), p().soranika2.get());
    // The count runs on while the child looks at the picture.
    ASSERT_TRUE(wait_until([this] { return button7() == Q("8"); }, 3500))
        << button7().toStdString();
    EXPECT_EQ(activations, 0); // neither the file dialog nor the viewer brought the main window

    QTest::mouseClick(widget(f().Edit1), Qt::LeftButton);
    EXPECT_EQ(activations, 1);
    EXPECT_EQ(button7(), Q("10"));
    EXPECT_EQ(p().app.active_form(), p().Form1.get());
    QTest::qWait(200); // whatever Qt itself reports about the activation changes nothing
    EXPECT_EQ(activations, 1);

    // A further click into the active main window restarts nothing; the count runs on.
    QTest::mouseClick(widget(f().Edit1), Qt::LeftButton);
    EXPECT_EQ(activations, 1);
    EXPECT_TRUE(wait_until([this] { return button7() == Q("9"); }, 1500))
        << button7().toStdString();
}

} // namespace
} // namespace app_qt_test
