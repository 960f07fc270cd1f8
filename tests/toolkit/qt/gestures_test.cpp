// The user's gestures on the real widgets reach the model through its entry points, exactly
// once, and the model's answer is what the widgets show.
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>
#include <QToolTip>

#include "qt_fixture.hpp"
#include "toolkit/qt/spin_edit.hpp"

namespace toolkit_qt_test {
namespace {

TEST_F(QtForms, CheckBoxClicksAndProgramChangesRunItsHandlerOnce) {
    int runs = 0;
    main.CheckBox1.on_click = [&] { ++runs; };
    auto* box = widget_as<QCheckBox>(main.CheckBox1);
    // The fixture's box starts unchecked, so one click must turn both the model and the widget on
    // and run the handler once.
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_TRUE(main.CheckBox1.checked());
    EXPECT_TRUE(box->isChecked());
    EXPECT_EQ(runs, 1);
    // A change by program shows in the box without coming back as a click.
    main.CheckBox1.set_checked_running_click(false);
    EXPECT_FALSE(box->isChecked());
    // The call runs the handler itself, which takes the count from 1 to 2. A toggle echoed back
    // from the widget would make it 3.
    EXPECT_EQ(runs, 2);
}

TEST_F(QtForms, MemoClickIsAPressAndAReleaseInsideIt) {
    int clicks = 0;
    main.Memo3.on_click = [&] { ++clicks; };
    // A text edit is a scroll area that takes its mouse events in the viewport, so the test clicks
    // there and not on the outer widget.
    QWidget* viewport = widget_as<QPlainTextEdit>(main.Memo3)->viewport();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(20, 10));
    EXPECT_EQ(clicks, 1);
    // Dragging out of the memo before letting go is no click.
    QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(20, 10));
    // The release lands 30 pixels below the viewport's lower edge, so the count stays at the 1 of
    // the first click.
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(20, viewport->height() + 30));
    EXPECT_EQ(clicks, 1);
}

TEST_F(QtForms, RadioGroupRunsItsHandlerOnlyWhenTheSelectionChanges) {
    // The form has to be shown first, since a form that was never shown has no window to find the
    // radio buttons in.
    show_active(settings);
    int runs = 0;
    settings.RadioGroup1.on_click = [&] { ++runs; };
    const auto radios = widget(settings.RadioGroup1)->findChildren<QRadioButton*>();
    // The group starts at index 0, so this click moves it to 1 and counts. The same click again
    // leaves it at 1 and must not run the handler.
    QTest::mouseClick(radios[1], Qt::LeftButton);
    EXPECT_EQ(settings.RadioGroup1.item_index(), 1);
    EXPECT_EQ(runs, 1);
    QTest::mouseClick(radios[1], Qt::LeftButton);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(radios[1]->isChecked());
    EXPECT_FALSE(radios[0]->isChecked());
}

// The settings form shown and active with the focus in its seconds box.
class SpinEditInWindow : public QtForms {
protected:
    // Borrowed from the spin box's widget and set in SetUp, so it is valid only after the form has
    // been shown.
    QLineEdit* edit = nullptr;
    int changes = 0;

    void SetUp() override {
        QtForms::SetUp();
        show_active(settings);
        settings.SpinEdit1.on_change = [this] { ++changes; };
        edit = widget_as<qt::SpinEditWidget>(settings.SpinEdit1)->line_edit();
        edit->setFocus(Qt::OtherFocusReason);
        // Keys sent to the box depend on its focus, which can arrive late. A failure here is fatal
        // and keeps the test body from running.
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == edit; }));
    }
    // Selecting everything makes the first key replace the old text. The characters then go in one
    // key at a time, so each passes the box's own check and may count as a change.
    void type_over(const char* text) {
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromLatin1(text));
    }
    std::string model_text() const { return settings.SpinEdit1.text(); }
};

TEST_F(SpinEditInWindow, RefusedKeysBeepAndNeverReachTheBox) {
    QTest::keyClick(edit, Qt::Key_A);
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(platform.beeps, 2);
    EXPECT_EQ(edit->text(), QStringLiteral("10"));
    EXPECT_EQ(model_text(), "10");
    EXPECT_EQ(changes, 0);

    // The cursor stands at the end, so the text goes "10", "105", "10", "10-": three changes and
    // no new beep. "10-" is accepted although it is no number, because the range is not applied
    // while typing.
    QTest::keyClick(edit, Qt::Key_5);
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClick(edit, Qt::Key_Minus);
    EXPECT_EQ(platform.beeps, 2);
    EXPECT_EQ(model_text(), "10-");
    EXPECT_EQ(changes, 3);
}

TEST_F(SpinEditInWindow, UpDownKeysAndArrowsStepWithinOneTo900) {
    type_over("899");
    ASSERT_EQ(model_text(), "899");
    QTest::keyClick(edit, Qt::Key_Up);
    EXPECT_EQ(model_text(), "900");
    // 900 is the upper limit given in the fixture, so a further step leaves the text alone and, as
    // the last check shows, does so without a beep.
    QTest::keyClick(edit, Qt::Key_Up);
    EXPECT_EQ(model_text(), "900");
    EXPECT_EQ(edit->text(), QStringLiteral("900"));

    auto* spin = widget_as<qt::SpinEditWidget>(settings.SpinEdit1);
    QTest::mouseClick(spin->down_button(), Qt::LeftButton);
    EXPECT_EQ(model_text(), "899");
    type_over("1");
    QTest::keyClick(edit, Qt::Key_Down);
    EXPECT_EQ(model_text(), "1");
    EXPECT_EQ(platform.beeps, 0);
}

TEST_F(SpinEditInWindow, MovingToAnotherControlOfTheFormClampsTheText) {
    const struct {
        const char* typed;
        const char* kept;
    } cases[] = {{"0", "1"}, {"5000", "900"}, {"-3", "1"}, {"450", "450"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // The click at the end of the previous round took the focus to the button, so each round
        // has to bring it back before typing.
        edit->setFocus(Qt::OtherFocusReason);
        type_over(c.typed);
        // The text must still be as typed here, which shows that the clamping comes from leaving
        // the box and not from the keys.
        ASSERT_EQ(model_text(), c.typed);
        QTest::mouseClick(widget(settings.Button1), Qt::LeftButton);
        EXPECT_EQ(model_text(), c.kept);
        EXPECT_EQ(edit->text(), QString::fromLatin1(c.kept));
    }
}

TEST_F(SpinEditInWindow, HidingTheWindowOrActivatingAnotherKeepsTheTypedText) {
    // "0" lies below the minimum of 1, so a clamp by mistake would show up as "1".
    type_over("0");
    show_active(viewer);
    // Lets late focus and activation events arrive before the text is checked.
    QTest::qWait(20);
    EXPECT_EQ(model_text(), "0");
    settings.hide();
    QTest::qWait(20);
    EXPECT_EQ(model_text(), "0");
}

// Hints come from the model: its text, its switches and the application's colour and delay.
class Hints : public QtForms {
protected:
    void SetUp() override {
        QtForms::SetUp();
        app.set_hints({.enabled = true, .color = colors::aqua, .pause_ms = 100});
        main.Button7.set_hint(sjis("タイムアタックをやる／やらない"));
        main.Button6.set_hint(sjis("かくした絵や文をもういちどだす"));
        main.Button6.set_show_hint(false);
        hide_tip();
    }
    static void hide_tip() {
        // The tip is one for the whole process, so one left from an earlier step or test would
        // spoil the next check. It may take a moment to vanish, hence the wait.
        QToolTip::hideText();
        ASSERT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }));
    }
    // What Qt sends once the mouse has rested on a widget.
    static void rest_mouse_on(QWidget* widget) {
        QHelpEvent event(QEvent::ToolTip, QPoint(5, 5), widget->mapToGlobal(QPoint(5, 5)));
        // The event is delivered before the call returns, so callers can look at the tip at once
        // and the hover delay plays no part.
        QApplication::sendEvent(widget, &event);
    }
};

TEST_F(Hints, HintShowsOnlyWhileTheModelSaysSo) {
    rest_mouse_on(widget(main.Button7));
    ASSERT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), QString::fromUtf8("タイムアタックをやる／やらない"));
    EXPECT_EQ(QToolTip::palette().color(QPalette::ToolTipBase), QColor(0, 255, 255));
    hide_tip();

    rest_mouse_on(widget(main.Button6)); // its switch is off
    EXPECT_FALSE(QToolTip::isVisible());
    main.Button6.set_show_hint(true);
    rest_mouse_on(widget(main.Button6));
    EXPECT_EQ(QToolTip::text(), QString::fromUtf8("かくした絵や文をもういちどだす"));
    hide_tip();

    // The application's switch outweighs the button's own, which is still on.
    app.set_hints({.enabled = false});
    rest_mouse_on(widget(main.Button7));
    EXPECT_FALSE(QToolTip::isVisible());
    rest_mouse_on(widget(main.Memo2)); // no hint at all, and none from Qt either
    EXPECT_FALSE(QToolTip::isVisible());
}

TEST_F(Hints, DelayAndColourFollowSettingsChangedAfterStart) {
    // Qt takes the hover delay from the application's style, so the model's 100 ms from SetUp must
    // be readable there, and 700 after the change.
    EXPECT_EQ(QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay), 100);
    app.set_hints({.enabled = true, .color = colors::olive, .pause_ms = 700});
    EXPECT_EQ(QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay), 700);
    rest_mouse_on(widget(main.Button7));
    EXPECT_EQ(QToolTip::palette().color(QPalette::ToolTipBase), QColor(128, 128, 0));
}

} // namespace
} // namespace toolkit_qt_test
