// The time attack on the driver's clock: the count on Button7, its run-out, the settings
// window, the main window's activation, and ticks that arrive inside modal boxes.
#include "program_fixture.hpp"

#include <algorithm>
#include <filesystem>

namespace soranika_test {
namespace {

namespace fs = std::filesystem;
using state::RunPhase;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

class TimeAttackTest : public ProgramTest {
protected:
    state::TForm5& settings() { return *p().Form5; }

    // Opens the settings window, chooses the time attack with the given seconds and goes back.
    void turn_on(int seconds) {
        driver.click(f().Button7);
        driver.select(settings().RadioGroup1, 1);
        driver.type(settings().SpinEdit1, S(std::to_string(seconds)));
        driver.leave(settings().SpinEdit1);
        driver.click(settings().Button1);
    }

    void tick(int count = 1) { driver.tick(f().Timer1, count); }
    std::string button7() { return U(f().Button7.caption()); }
    bool running() { return f().Timer1.enabled(); }

    // Button7 after each of `count` ticks.
    std::vector<std::string> captions_of_ticks(int count) {
        std::vector<std::string> seen;
        for (int i = 0; i < count; ++i) {
            tick();
            seen.push_back(button7());
        }
        return seen;
    }

    void trace_from_here() {
        p().app.tracing = true;
        p().app.trace.clear();
    }
    long trace_count(const std::string& entry) {
        return std::count(p().app.trace.begin(), p().app.trace.end(), entry);
    }
    std::ptrdiff_t trace_index(const std::string& entry) {
        const auto& t = p().app.trace;
        return std::find(t.begin(), t.end(), entry) - t.begin();
    }

    void copy_media(const char* from, const std::string& to) {
        fs::copy_file(start_dir() / from, sets_dir() / to);
    }
};

TEST_F(TimeAttackTest, TenSecondCountRevealsAtTheTenthTickAndKeepsZero) {
    start();
    turn_on(10);
    EXPECT_EQ(button7(), "ﾀｲﾑｱﾀｯｸ"); // nothing waits before the first load
    EXPECT_FALSE(running());
    load(write_numbered_set("set.txt", 2));
    EXPECT_EQ(button7(), "10");
    EXPECT_TRUE(running());
    EXPECT_THAT(captions_of_ticks(9), ElementsAre("9", "8", "7", "6", "5", "4", "3", "2", "1"));
    EXPECT_EQ(lines(f().Memo2).front(), "答をかんがえてから「せいかいを見る」ﾎﾞﾀﾝをおしてね");
    tick();
    EXPECT_EQ(button7(), "0");
    EXPECT_THAT(lines(f().Memo2), ElementsAre("こたえ1", "「つぎをやる」をクリックしてください。"));
    EXPECT_EQ(U(f().Button1.caption()), "つぎをやる");
    EXPECT_EQ(p().run.Phase, RunPhase::Answered);
    EXPECT_EQ(p().run.CurrentNo, 2);
    EXPECT_TRUE(p().countdown.CountdownHeld);
    EXPECT_FALSE(running());
    EXPECT_EQ(p().countdown.SecondsLeft, 10);
    tick(3);
    EXPECT_EQ(button7(), "0");
    // The next question gets a full count.
    driver.click(f().Button1);
    EXPECT_EQ(button7(), "10");
    EXPECT_TRUE(running());
    EXPECT_TRUE(errors().empty());
}

TEST_F(TimeAttackTest, OneSecondCountRevealsAtTheFirstTick) {
    start();
    turn_on(1);
    load(write_numbered_set("set.txt", 2));
    EXPECT_EQ(button7(), "1");
    tick();
    EXPECT_EQ(button7(), "0");
    EXPECT_EQ(lines(f().Memo2).front(), "こたえ1");
    EXPECT_FALSE(running());
}

TEST_F(TimeAttackTest, RunOutOnTheLastQuestionEndsTheRun) {
    start();
    turn_on(3);
    load(write_numbered_set("set.txt", 1));
    tick(3);
    EXPECT_THAT(lines(f().Memo2), ElementsAre("こたえ1", "これで、おしまいです"));
    EXPECT_EQ(U(f().Button1.caption()), "はじめからやる");
    EXPECT_EQ(p().run.Phase, RunPhase::Finished);
    EXPECT_FALSE(running());
    EXPECT_EQ(button7(), "0");
    driver.click(f().Button1);
    EXPECT_THAT(lines(f().Memo1), ElementsAre("もんだい1"));
    EXPECT_EQ(button7(), "3");
    EXPECT_TRUE(running());
    EXPECT_THAT(captions_of_ticks(2), ElementsAre("2", "1"));
}

TEST_F(TimeAttackTest, ThreeChoiceRunOutShowsTheRightChoice) {
    for (const int count : {1, 2}) {
        SCOPED_TRACE(count);
        start();
        turn_on(2);
        load(write_numbered_set("set.txt", count, "2"));
        driver.click(f().CheckBox1);
        ASSERT_TRUE(p().run.ThreeChoiceMode);
        tick(2);
        EXPECT_THAT(lines(f().Memo2),
                    ElementsAre("こたえ1", "せいかいは 2 です",
                                count == 1 ? "これで、おしまいです"
                                           : "「つぎをやる」をクリックしてください。"));
        EXPECT_FALSE(running());
        EXPECT_TRUE(errors().empty());
        program.reset();
    }
}

// The chime comes after the correct-choice line: a missing one leaves the answer on screen and
// the run's misses counted, but the question still asked. The count stops with its one box.
TEST_F(TimeAttackTest, MissingChimeLeavesTheAnswerShownAndTheQuestionAsked) {
    start();
    turn_on(2);
    load(write_numbered_set("set.txt", 2, "2"));
    driver.click(f().CheckBox1);
    fs::remove(start_dir() / "chime.wav");
    tick(2);
    tick(3);
    EXPECT_THAT(errors(), ElementsAre(testing::HasSubstr("chime.wav")));
    EXPECT_THAT(lines(f().Memo2), ElementsAre("こたえ1", "せいかいは 2 です"));
    EXPECT_FALSE(p().run.AllCorrect);
    EXPECT_EQ(p().run.CurrentNo, 1);
    EXPECT_EQ(p().run.Phase, RunPhase::Asking);
    EXPECT_EQ(U(f().Button1.caption()), "せいかいを見る");
    EXPECT_FALSE(running());
    EXPECT_EQ(button7(), "0");
}

TEST_F(TimeAttackTest, WrongChoiceLeavesTheCountRunningRightOneStopsIt) {
    start();
    turn_on(10);
    load(write_numbered_set("set.txt", 2, "1"));
    driver.click(f().CheckBox1);
    tick(3);
    driver.click(f().Memo4); // wrong
    EXPECT_TRUE(running());
    tick();
    EXPECT_EQ(button7(), "6");
    driver.click(f().Memo3); // right
    EXPECT_FALSE(running());
    EXPECT_EQ(button7(), "6");
    EXPECT_EQ(p().countdown.SecondsLeft, 6);
    tick(10);
    EXPECT_EQ(button7(), "6");
    // Switching the box goes on from the kept count; a presentation starts from full.
    driver.click(f().CheckBox1);
    EXPECT_EQ(button7(), "6");
    EXPECT_TRUE(running());
    driver.click(f().Button1);
    EXPECT_EQ(button7(), "10");
}

TEST_F(TimeAttackTest, RunOutWhileAnsweredOrFinishedPresentsAndStaysStopped) {
    start();
    turn_on(2);
    // Answered: a right choice, then three-choice mode switched off, which starts the count.
    load(write_numbered_set("set.txt", 2, "1"));
    driver.click(f().CheckBox1);
    driver.click(f().Memo3);
    ASSERT_EQ(p().run.Phase, RunPhase::Answered);
    driver.click(f().CheckBox1);
    ASSERT_TRUE(running());
    tick(2);
    EXPECT_THAT(lines(f().Memo1), ElementsAre("もんだい2"));
    EXPECT_EQ(p().run.Phase, RunPhase::Asking);
    EXPECT_FALSE(p().countdown.CountdownHeld);
    EXPECT_FALSE(running());
    EXPECT_EQ(button7(), "0");

    // Finished: the box switched after the end of the run presents question 1.
    driver.click(f().Button1);
    ASSERT_EQ(p().run.Phase, RunPhase::Finished);
    driver.click(f().CheckBox1);
    ASSERT_TRUE(running());
    tick(2);
    EXPECT_EQ(p().run.CurrentNo, 1);
    EXPECT_THAT(lines(f().Memo1), ElementsAre("もんだい1"));
    EXPECT_EQ(p().run.Phase, RunPhase::Asking);
    EXPECT_FALSE(running());
    EXPECT_EQ(button7(), "0");
    EXPECT_TRUE(errors().empty());
}

TEST_F(TimeAttackTest, SwitchingInTheOpenSettingsWindow) {
    start();
    load(write_numbered_set("set.txt", 2));
    EXPECT_FALSE(running());

    // On, window left open: nothing starts until the main window is active again.
    driver.click(f().Button7);
    driver.select(settings().RadioGroup1, 1);
    EXPECT_TRUE(p().countdown.TimeAttackOn);
    EXPECT_FALSE(running());
    EXPECT_EQ(button7(), "ﾀｲﾑｱﾀｯｸ");
    driver.activate(f());
    EXPECT_EQ(button7(), "10");
    EXPECT_TRUE(running());

    // Off, window left open: the count goes on and can still reveal the answer.
    tick(4);
    driver.activate(settings());
    driver.select(settings().RadioGroup1, 0);
    EXPECT_FALSE(p().countdown.TimeAttackOn);
    EXPECT_TRUE(running());
    EXPECT_THAT(captions_of_ticks(2), ElementsAre("9", "8")); // the handler reset the count
    tick(8);
    EXPECT_EQ(lines(f().Memo2).front(), "こたえ1");
    EXPECT_FALSE(running());

    // Back in the main window the label replaces the "0".
    driver.activate(f());
    EXPECT_EQ(button7(), "ﾀｲﾑｱﾀｯｸ");
    EXPECT_TRUE(errors().empty());
}

TEST_F(TimeAttackTest, Button7AndTheSecondsBoxWhileCounting) {
    start();
    turn_on(10);
    load(write_numbered_set("set.txt", 2));
    tick(3);
    // Opening the window keeps the shown count until the next tick starts again from full.
    driver.click(f().Button7);
    EXPECT_EQ(button7(), "7");
    EXPECT_EQ(p().app.active_form(), &settings());
    EXPECT_TRUE(running());
    tick();
    EXPECT_EQ(button7(), "9");
    // A new length takes effect at the next tick.
    driver.type(settings().SpinEdit1, S("5"));
    EXPECT_EQ(p().countdown.SecondsPerQuestion, 5);
    EXPECT_EQ(button7(), "9");
    tick();
    EXPECT_EQ(button7(), "4");

    // With the time attack off, the press onto Button7 comes back to the main window first,
    // which stops the count that still runs and puts the label back.
    driver.select(settings().RadioGroup1, 0);
    ASSERT_TRUE(running());
    driver.click(f().Button7);
    EXPECT_FALSE(running());
    EXPECT_EQ(button7(), "ﾀｲﾑｱﾀｯｸ");
}

TEST_F(TimeAttackTest, ReturningFromAViewerRestartsTheCountOnce) {
    start();
    copy_media("mascot.bmp", "pic.bmp");
    Question q;
    q.question_attachment = "pic.bmp";
    turn_on(10);
    load(write_set("set.txt", "t", {q, q}));
    ASSERT_EQ(p().app.active_form(), p().soranika2.get());
    tick(4);
    trace_from_here();
    driver.activate(f());
    EXPECT_EQ(trace_count("Form1.Button7.Caption"), 1);
    EXPECT_EQ(button7(), "10");
    EXPECT_TRUE(running());
    // Already active: nothing restarts.
    tick();
    driver.activate(f());
    EXPECT_EQ(button7(), "9");

    // After the answer a return shows the label and leaves the count stopped.
    driver.click(f().Button1);
    driver.activate(*p().soranika2);
    driver.activate(f());
    EXPECT_EQ(button7(), "ﾀｲﾑｱﾀｯｸ");
    EXPECT_FALSE(running());
}

TEST_F(TimeAttackTest, BackButtonActivatesTheMainWindowInsideItsClose) {
    start();
    load(write_numbered_set("set.txt", 2));
    driver.click(f().Button7);
    driver.select(settings().RadioGroup1, 1);
    trace_from_here();
    driver.click(settings().Button1);
    EXPECT_FALSE(settings().visible());
    EXPECT_LT(trace_index("Form5.Visible"), trace_index("Form1.Button7.Caption"));
    EXPECT_EQ(button7(), "10");
    EXPECT_TRUE(running());

    // With the answer on screen the same return shows the label.
    driver.click(f().Button1);
    driver.click(f().Button7);
    driver.click(settings().Button1);
    EXPECT_EQ(button7(), "ﾀｲﾑｱﾀｯｸ");
    EXPECT_FALSE(running());
}

TEST_F(TimeAttackTest, RunOutClosingTheActiveQuestionViewerRestartsInsideAndStopsAfter) {
    start();
    copy_media("mascot.bmp", "pic.bmp");
    Question q;
    q.question_attachment = "pic.bmp";
    turn_on(3);
    load(write_set("set.txt", "t", {q, q}));
    ASSERT_EQ(p().app.active_form(), p().soranika2.get());
    tick(3);
    EXPECT_FALSE(p().soranika2->visible());
    EXPECT_TRUE(p().viewers.QuestionImageOpen);
    EXPECT_THAT(lines(f().Memo2), ElementsAre("こたえ", "「つぎをやる」をクリックしてください。"));
    EXPECT_EQ(button7(), "3");
    EXPECT_FALSE(running());
    EXPECT_EQ(p().countdown.SecondsLeft, 3);
}

TEST_F(TimeAttackTest, CountRunsOnInsideTheLoadDialog) {
    start();
    turn_on(3);
    load(write_numbered_set("old.txt", 2));
    const std::string next = write_set("new.txt", "あたらしい", {Question{}});
    tick();

    // One tick in the dialog: the new set goes on from where the count had got to.
    driver.answer_dialog(next, [&] { tick(); });
    driver.click(f().Button4);
    EXPECT_EQ(button7(), "1");
    EXPECT_TRUE(running());

    // The count runs out in the dialog: the old answer is revealed behind it.
    load(write_numbered_set("old.txt", 2));
    std::vector<std::string> behind;
    driver.answer_dialog(next, [&] {
        tick(3);
        behind = lines(f().Memo2);
    });
    driver.click(f().Button4);
    EXPECT_THAT(behind, ElementsAre("こたえ1", "「つぎをやる」をクリックしてください。"));
    EXPECT_THAT(lines(f().Memo1), ElementsAre("もんだい"));
    EXPECT_EQ(button7(), "3");
    EXPECT_TRUE(running());

    // A cancelled dialog leaves the count running.
    tick();
    driver.answer_dialog(std::nullopt, [&] { tick(); });
    driver.click(f().Button4);
    EXPECT_EQ(button7(), "1");
    EXPECT_TRUE(running());
    EXPECT_TRUE(errors().empty());
}

TEST_F(TimeAttackTest, CountRunsOutWhileAnErrorBoxIsOpen) {
    start();
    turn_on(2);
    load(write_numbered_set("set.txt", 2));
    std::vector<std::string> behind;
    driver.while_next_error_box([&] {
        tick(2);
        behind = lines(f().Memo2);
    });
    load(write_file("empty.txt", S("だい\r\n")));
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_THAT(behind, ElementsAre("こたえ1", "「つぎをやる」をクリックしてください。"));
    EXPECT_FALSE(running());
    EXPECT_EQ(button7(), "0");
}

// The question viewer that was active when its picture failed is closed by the run-out behind
// the error box: no window of ours is active meanwhile, so that activates nothing, and the
// child's return to the main window afterwards is a return from the viewer.
TEST_F(TimeAttackTest, RunOutBehindAnErrorBoxActivatesNothing) {
    start();
    turn_on(2);
    Question broken;
    broken.question_attachment = "missing.bmp";
    load(write_set("set.txt", "t", {Question{}, broken, Question{}}));
    tick();
    driver.while_next_error_box([&] {
        EXPECT_EQ(p().app.active_form(), nullptr);
        tick();
    });
    trace_from_here();
    driver.click(f().Button5);
    ASSERT_THAT(errors(), ElementsAre(testing::HasSubstr("missing.bmp")));
    EXPECT_EQ(trace_count("Form1.Active"), 0);
    EXPECT_FALSE(p().soranika2->visible());
    EXPECT_EQ(button7(), "0");
    EXPECT_FALSE(running());
    EXPECT_EQ(p().run.Phase, RunPhase::Answered);
    EXPECT_EQ(p().app.active_form(), p().soranika2.get());

    driver.activate(*p().Form1);
    EXPECT_EQ(p().app.active_form(), p().Form1.get());
    EXPECT_EQ(button7(), "ﾀｲﾑｱﾀｯｸ");
}

TEST_F(TimeAttackTest, SecondsBoxValues) {
    struct Case {
        const char* typed;
        int seconds;
        bool leave;             // the focus moves on before "もどる" is clicked
        const char* text_after; // the box's text afterwards
    };
    const Case cases[] = {
        {"", 1, false, ""},         {"-", 1, false, "-"},          {"1.5", 1, false, "1.5"},
        {"0", 0, false, "0"},       {"5000", 5000, false, "5000"}, {"0", 1, true, "1"},
        {"5000", 900, true, "900"}, {"-3", 1, true, "1"},          {"$1F", 31, true, "$1F"},
    };
    start();
    driver.click(f().Button7);
    driver.select(settings().RadioGroup1, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        driver.click(f().Button7);
        driver.type(settings().SpinEdit1, S("7"));
        driver.type(settings().SpinEdit1, S(c.typed));
        if (c.leave) {
            driver.leave(settings().SpinEdit1);
            driver.click(settings().Button1);
        } else {
            driver.close(settings());
        }
        EXPECT_FALSE(settings().visible());
        EXPECT_EQ(p().countdown.SecondsPerQuestion, c.seconds);
        EXPECT_EQ(p().countdown.SecondsLeft, c.seconds);
        EXPECT_EQ(U(settings().SpinEdit1.text()), c.text_after);
    }
    // The arrows keep 1 to 900.
    driver.click(f().Button7);
    driver.type(settings().SpinEdit1, S("900"));
    driver.step(settings().SpinEdit1, 1);
    EXPECT_EQ(p().countdown.SecondsPerQuestion, 900);
    driver.type(settings().SpinEdit1, S("0"));
    driver.step(settings().SpinEdit1, -1);
    EXPECT_EQ(p().countdown.SecondsPerQuestion, 1);
    driver.step(settings().SpinEdit1, 1);
    EXPECT_EQ(p().countdown.SecondsPerQuestion, 2);
}

TEST_F(TimeAttackTest, CountsBelowOneKeptByTheCloseBoxRunOutAtTheFirstTick) {
    struct Case {
        const char* seconds;
        const char* after_tick; // the smallest integer stays where it is
    };
    for (const Case c : {Case{"0", "-1"}, Case{"-2147483648", "-2147483648"}}) {
        SCOPED_TRACE(c.seconds);
        start();
        driver.click(f().Button7);
        driver.select(settings().RadioGroup1, 1);
        driver.type(settings().SpinEdit1, S(c.seconds));
        driver.close(settings());
        load(write_numbered_set("set.txt", 2));
        EXPECT_EQ(button7(), c.seconds);
        tick();
        EXPECT_EQ(button7(), c.after_tick);
        EXPECT_EQ(lines(f().Memo2).front(), "こたえ1");
        EXPECT_FALSE(running());
        driver.click(f().Button1);
        EXPECT_EQ(button7(), c.seconds);
        program.reset();
    }
}

TEST_F(TimeAttackTest, FailedRunOutGivesOneErrorBoxAndStopsTheCount) {
    start();
    Question q;
    q.answer_attachment = "missing.bmp";
    turn_on(2);
    load(write_set("set.txt", "t", {q, q}));
    trace_from_here();
    tick(2);
    tick(5);
    EXPECT_THAT(errors(), ElementsAre(testing::HasSubstr("missing.bmp")));
    EXPECT_LT(trace_index("Form1.Timer1.Enabled"),
              trace_index("ErrorBox " + S("ﾌｧｲﾙ ") + (sets_dir() / "missing.bmp").string() +
                          S(" は開けません")));
    EXPECT_FALSE(running());
    EXPECT_EQ(p().countdown.SecondsLeft, 2);
    EXPECT_EQ(button7(), "0");
    // The reveal failed: still asking the same question, with the answer text on screen.
    EXPECT_EQ(p().run.Phase, RunPhase::Asking);
    EXPECT_EQ(p().run.CurrentNo, 1);
    EXPECT_THAT(lines(f().Memo2), ElementsAre("こたえ"));
    EXPECT_TRUE(p().Form3->visible());
}

} // namespace
} // namespace soranika_test
