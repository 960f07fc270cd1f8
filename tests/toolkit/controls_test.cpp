// Timers, check boxes, radio groups, memos, the file dialog's filter and the scaling of a
// layout made for another screen resolution.
#include "fixture.hpp"

namespace toolkit_test {
namespace {

// Drives controls on a started application in two ways, as the user would and as the program does,
// and compares what their handlers wrote to the shared log. An error thrown by a handler that the
// user or a tick set off ends in an error box, its text closed with a full stop; one thrown under
// a call by the program travels up to the caller. Work to be done while a box or dialog is open
// has to be handed to the driver before the action that opens it. The scaling tests build their
// own application, because the screen resolution differs from row to row.
class Controls : public ThreeForms {
protected:
    void SetUp() override {
        // GoogleTest calls only the most derived SetUp, so the base version has to be called here.
        // The controls below are members and already exist when app.start() runs.
        ThreeForms::SetUp();
        app.start();
    }
    // Enabled from the start, which the timer tests rely on. It refers to the main form of the
    // base class, which is built before these members and destroyed after them.
    toolkit::Timer timer{main, "Timer1", 1000, true};
    toolkit::Button button{main, nullptr, {.name = "Button1"}};
    toolkit::CheckBox check{main, nullptr, {.name = "CheckBox1", .text = "３たくもんだい"}};
    toolkit::Memo memo{main, nullptr, {.name = "Memo1"}};
};

// --- Timer ------------------------------------------------------------------------------------

TEST_F(Controls, EnablingAnEnabledTimerChangesNothing) {
    // Switched on only now, so that the trace holds nothing from the set-up.
    app.tracing = true;
    timer.set_enabled(true);
    EXPECT_TRUE(app.trace.empty());
    EXPECT_TRUE(timer.enabled());

    timer.set_enabled(false);
    timer.set_enabled(false);
    // Two calls but one entry: the second one finds the timer already disabled.
    EXPECT_EQ(app.trace, std::vector<std::string>{"Form1.Timer1.Enabled"});
}

TEST_F(Controls, ATickDoesNothingWhileTheTimerIsDisabled) {
    int ticks = 0;
    timer.on_timer = [&] { ++ticks; };
    Driver::tick(timer, 2);
    timer.set_enabled(false);
    Driver::tick(timer, 3);
    // The two ticks before disabling count, the three after it do not.
    EXPECT_EQ(ticks, 2);
}

// Ticks arrive behind a modal box, which the model knows to be open: no form is active, a
// press into ours is refused, and the dialog has not returned its choice yet.
TEST_F(Controls, TicksReachTheHandlerWhileAnErrorBoxIsOpen) {
    timer.on_timer = [&] { log.push_back(app.modal() ? "tick behind the box" : "tick"); };
    button.on_click = [&] {
        log.push_back("click");
        throw Error("boom");
    };
    // Runs while the box raised by the click below is open. The entry "1 box open" shows that the
    // box is already recorded by then.
    driver.while_next_error_box([&] {
        log.push_back(std::to_string(driver.error_boxes.size()) + " box open");
        Driver::tick(timer, 2);
        // Refused, so the log holds a single "click". Were it let through, the handler would throw
        // again behind its own box.
        driver.click(button);
    });
    driver.click(button);
    Driver::tick(timer);
    EXPECT_EQ(log, (std::vector<std::string>{"click", "1 box open", "tick behind the box",
                                             "tick behind the box", "tick"}));
    EXPECT_EQ(driver.refused, 1);
}

TEST_F(Controls, ATickFailingWhileAnErrorBoxIsOpenOpensAnotherBox) {
    timer.on_timer = [] { throw Error("tick"); };
    button.on_click = [] { throw Error("click"); };
    // The callback belongs to the next box only, so the box that the tick itself raises does not
    // run it again. "click." comes first because its box is the outer one.
    driver.while_next_error_box([&] { Driver::tick(timer); });
    driver.click(button);
    EXPECT_EQ(driver.error_texts_utf8(), (std::vector<std::string>{"click.", "tick."}));
    EXPECT_FALSE(app.modal());
    EXPECT_EQ(app.active_form(), &main);
}

TEST_F(Controls, TicksReachTheHandlerWhileTheFileDialogIsOpen) {
    toolkit::OpenDialog dialog{main, "OpenDialog1"};
    timer.on_timer = [&] {
        // The std::string around the choice is needed, since two plain literals cannot be joined
        // with +.
        log.push_back(std::string(app.modal() ? "tick behind the dialog" : "tick") + " after " +
                      (dialog.file_name.empty() ? "nothing" : dialog.file_name));
    };
    button.on_click = [&] {
        // The condition is evaluated before either branch, so file_name already holds the new
        // choice when it is read here.
        log.push_back(dialog.execute() ? "chosen " + dialog.file_name : "cancelled");
    };
    // The answer is laid ready before the click that opens the dialog. Both ticks still see an
    // empty file_name, as the choice is stored only when the dialog closes.
    driver.answer_dialog("/sets/kanji.txt", [&] {
        Driver::tick(timer, 2);
        driver.click(button); // refused: the dialog has the focus
    });
    driver.click(button);
    // std::nullopt stands for a cancel: execute() returns false, and the tick behind this second
    // dialog sees the earlier choice.
    driver.answer_dialog(std::nullopt, [&] { Driver::tick(timer); });
    driver.click(button);
    EXPECT_EQ(log, (std::vector<std::string>{
                       "tick behind the dialog after nothing",
                       "tick behind the dialog after nothing", "chosen /sets/kanji.txt",
                       "tick behind the dialog after /sets/kanji.txt", "cancelled"}));
    EXPECT_EQ(driver.refused, 1);
    EXPECT_EQ(dialog.file_name, "/sets/kanji.txt"); // a cancel keeps the last choice
}

// --- CheckBox ---------------------------------------------------------------------------------

TEST_F(Controls, SettingACheckBoxByProgramRunsItsClickOnlyOnAChange) {
    check.on_click = [&] { log.push_back(check.checked() ? "on" : "off"); };
    // The box starts unchecked, so this is no change and the handler stays silent.
    check.set_checked_running_click(false);
    EXPECT_TRUE(log.empty());
    check.set_checked_running_click(true);
    check.set_checked_running_click(true);
    check.set_checked_running_click(false);
    EXPECT_EQ(log, (std::vector<std::string>{"on", "off"}));
}

TEST_F(Controls, TheClickOfACheckBoxSetByProgramRunsNestedAndItsErrorTravelsUp) {
    // Done before the throwing handler is assigned, so that only the next call can fail.
    check.set_checked_running_click(true);
    check.on_click = [] { throw Error("nested"); };
    EXPECT_THROW(check.set_checked_running_click(false), Error);
    // The new state is set before the handler runs and is not rolled back when the handler throws.
    EXPECT_FALSE(check.checked());
    EXPECT_TRUE(driver.error_boxes.empty());

    button.on_click = [&] {
        log.push_back("load starts");
        // The box is unchecked after the steps above, so this is a change and runs the throwing
        // handler. The error leaves the button's handler here, and "load goes on" is never logged.
        check.set_checked_running_click(true);
        log.push_back("load goes on");
    };
    button.user_click();
    EXPECT_EQ(log, std::vector<std::string>{"load starts"});
    EXPECT_EQ(driver.error_texts_utf8(), std::vector<std::string>{"nested."});
}

TEST_F(Controls, AUserClickTogglesTheCheckBoxThenRunsItsHandler) {
    check.on_click = [&] {
        // Reads the state after the toggle, so the first click logs "on". The error that follows
        // does not undo the toggle, and each click raises its own box.
        log.push_back(check.checked() ? "on" : "off");
        throw Error("fails");
    };
    driver.click(check);
    EXPECT_TRUE(check.checked());
    driver.click(check);
    EXPECT_FALSE(check.checked());
    EXPECT_EQ(log, (std::vector<std::string>{"on", "off"}));
    EXPECT_EQ(driver.error_texts_utf8(), (std::vector<std::string>{"fails.", "fails."}));
}

// --- RadioGroup -------------------------------------------------------------------------------

TEST_F(Controls, ARadioGroupRunsItsHandlerOnlyWhenTheSelectionChanges) {
    // The last argument is the selection at the start, so user_select(0) below changes nothing.
    toolkit::RadioGroup group{second,
                              nullptr,
                              {.name = "RadioGroup1", .text = "タイムモードのけってい"},
                              {"ﾀｲﾑｱﾀｯｸをやらない", "ﾀｲﾑｱﾀｯｸをやる"},
                              0};
    group.on_click = [&] { log.push_back(std::to_string(group.item_index())); };
    group.user_select(0);
    EXPECT_TRUE(log.empty());
    group.user_select(1);
    group.user_select(1);
    group.user_select(0);
    // Four selections, 0, 1, 1 and 0, make only two changes, and the handler already reads the new
    // index.
    EXPECT_EQ(log, (std::vector<std::string>{"1", "0"}));

    group.on_click = [] { throw Error("radio"); };
    group.user_select(1);
    EXPECT_EQ(group.item_index(), 1);
    EXPECT_EQ(driver.error_texts_utf8(), std::vector<std::string>{"radio."});
}

// --- Memo -------------------------------------------------------------------------------------

TEST_F(Controls, AMemoSplitsItsTextAtCrLfOnly) {
    memo.set_text(sjis("いち\r\nに\nさん\rし\r\n\r\nご"));
    // A lone LF or CR stays inside its line, unlike in text::split_lines, and two CR LF in a row
    // leave an empty line between them.
    EXPECT_EQ(memo.lines(),
              (std::vector<std::string>{sjis("いち"), sjis("に\nさん\rし"), "", sjis("ご")}));
    memo.add_line(sjis("ろく"));
    EXPECT_EQ(memo.lines().back(), sjis("ろく"));
    EXPECT_EQ(memo.text(), sjis("いち\r\nに\nさん\rし\r\n\r\nご\r\nろく"));

    // An empty text has no lines, not one empty line; otherwise the text after the next calls
    // would begin with a break. An empty line that is added does count, hence the two breaks
    // between "a" and "b".
    memo.set_text("");
    EXPECT_TRUE(memo.lines().empty());
    memo.add_line("a");
    memo.add_line("");
    memo.add_line("b");
    EXPECT_EQ(memo.text(), "a\r\n\r\nb");
}

// --- OpenDialog -------------------------------------------------------------------------------

TEST_F(Controls, TheDialogFilterSplitsIntoLabelsAndPatterns) {
    toolkit::OpenDialog dialog{main, "OpenDialog1"};
    // Labels and patterns take turns between the bars, so four parts make two entries. The pattern
    // in brackets is merely part of the label.
    dialog.filter = "Text files (*.TXT)|*.TXT|All files(*.*)|*.*";
    const auto entries = dialog.filter_entries();
    // ASSERT rather than EXPECT, because the lines below index into the entries.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].label, "Text files (*.TXT)");
    EXPECT_EQ(entries[0].pattern, "*.TXT");
    EXPECT_EQ(entries[1].label, "All files(*.*)");
    EXPECT_EQ(entries[1].pattern, "*.*");
}

TEST_F(Controls, ATrailByteOfBar0x7CInALabelDoesNotSplitIt) {
    toolkit::OpenDialog dialog{main, "OpenDialog1"};
    const std::string label = sjis("ポ問題"); // ポ is 0x83 0x7C
    // Guards the input: without the byte 0x7C inside the label this test would prove nothing.
    ASSERT_EQ(label.substr(0, 2), "\x83\x7C");
    // The second label ends in 0x7C directly before the separating bar, giving 83 7C 7C: the first
    // 7C belongs to the character and only the second one splits.
    dialog.filter = label + "|*.TXT|" + sjis("ポ") + "|*.*";
    const auto entries = dialog.filter_entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].label, label);
    EXPECT_EQ(entries[0].pattern, "*.TXT");
    EXPECT_EQ(entries[1].label, sjis("ポ"));
    EXPECT_EQ(entries[1].pattern, "*.*");
}

// --- Scaling ----------------------------------------------------------------------------------

struct ScalingCase {
    const char* name;
    // Zero turns scaling off, as in the row NotScaled, where a screen of 120 leaves every size as
    // designed.
    int designed_ppi;
    int screen_ppi;
    int font_height; // the form's, designed as 15
    // The expected bounds after scaling; the designed ones are the same for all rows and stand in
    // the test body.
    toolkit::Rect form;
    toolkit::Rect label;
    toolkit::Rect big_label;
    int big_font_height; // designed as 20
};

class FormScaling : public ::testing::TestWithParam<ScalingCase> {};

TEST_P(FormScaling, TheLayoutFollowsTheFontsHeightOnTheScreen) {
    const ScalingCase& c = GetParam();
    Driver driver;
    // Set before the form and its labels are built, because their sizes depend on it. The checks
    // follow without app.start(), so the scaling must not wait for it.
    driver.ppi = c.screen_ppi;
    Application app{driver};
    Form form{app,
              {.name = "Form5",
               .bounds = {100, 50, 400, 300},
               .font_height = 15,
               .designed_ppi = c.designed_ppi}};
    // Names no font height of its own and is expected to have the form's, while the second label's
    // 20 is scaled by itself.
    toolkit::Label plain{form, nullptr, {.name = "Label1", .bounds = {32, 16, 209, 129}}};
    toolkit::Label big{
        form, nullptr, {.name = "Label2", .bounds = {64, 184, 65, 31}, .font_height = 20}};
    EXPECT_EQ(form.font().height, c.font_height);
    // The window stays where it was put; only its client area follows the font, the frame
    // around it keeps its size.
    EXPECT_EQ(form.bounds(), c.form);
    EXPECT_EQ(plain.bounds(), c.label);
    EXPECT_EQ(plain.font().height, c.font_height);
    EXPECT_EQ(big.bounds(), c.big_label);
    EXPECT_EQ(big.font().height, c.big_font_height);
}

// In the first row sizes shrink by 96/120 and are rounded to the nearest whole: font 15 becomes
// 12, left edge 32 gives 25.6 and so 26, width 209 gives 167.2 and so 167. The form ends up 322 by
// 245, not 320 by 240, because its frame is not scaled.
INSTANTIATE_TEST_SUITE_P(Screens, FormScaling,
                         ::testing::Values(ScalingCase{"From120To96",
                                                       120,
                                                       96,
                                                       12,
                                                       {100, 50, 322, 245},
                                                       {26, 13, 167, 103},
                                                       {51, 147, 52, 25},
                                                       16},
                                           ScalingCase{"SameResolution",
                                                       96,
                                                       96,
                                                       15,
                                                       {100, 50, 400, 300},
                                                       {32, 16, 209, 129},
                                                       {64, 184, 65, 31},
                                                       20},
                                           ScalingCase{"NotScaled",
                                                       0,
                                                       120,
                                                       15,
                                                       {100, 50, 400, 300},
                                                       {32, 16, 209, 129},
                                                       {64, 184, 65, 31},
                                                       20}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace toolkit_test
