// Putting a question on screen in each caller's own way: after a load, by the reveal button,
// next, previous, the three-choice box and the countdown's run-out; and what a failing step
// (the question's attachment, the correct-choice number, the mascot) leaves behind.
#include <filesystem>
#include <functional>
#include <map>

#include "presentation_fixture.hpp"

namespace soranika_test {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// ---- the load variant --------------------------------------------------------------------

TEST_F(PresentationTest, LoadPresentsQuestionOneInItsOwnOrder) {
    start();
    time_attack_on();
    write_pictures();
    const std::string path = write_set("run.txt", "ためし", {numbered(1, "q1.bmp"), numbered(2)});
    p().app.tracing = true;
    load(path);
    expect_no_errors();
    EXPECT_THAT(p().app.trace,
                ElementsAre("Form1.Memo2.FontColor", "Form1.Edit1.Text", "Form1.Edit2.Text",
                            "Form1.Edit3.Text", "Form1.Memo1.Text", "Form1.Button7.Caption",
                            "Form1.Memo3.Text", "Form1.Memo4.Text", "Form1.Memo5.Text",
                            "Form1.Button1.Caption", "Form1.Button6.Caption",
                            "Form1.Button6.ShowHint",
                            // the question's picture: flag, Button6, the window, then the file
                            "Form1.Button6.Caption", "Form1.Button6.ShowHint", "soranika2.Visible",
                            "soranika2.Front", "soranika2.Active", "soranika2.Image1.Picture",
                            "Form1.Memo2.Text", "Form1.Image1.Picture", "Form1.Timer1.Enabled",
                            "Form1.Button7.Caption"));
    const State s = state();
    EXPECT_EQ(s, with(s, "Edit3=1; Memo1=もんだい1; Memo2=<think first>; Memo3=; Memo4=; Memo5=; "
                         "Button1=せいかいを見る; Button6=えをだす +hint; Phase=Asking; "
                         "CorrectChoice=1; CountdownHeld=free; Timer1=on; Button7=10; "
                         "visible=soranika2; flags=QI"));
}

TEST_F(PresentationTest, LoadGoesOnFromTheSecondsThatWereLeft) {
    start();
    time_attack_on();
    load_questions({numbered(1), numbered(2)});
    driver.tick(f().Timer1, 3);
    load_questions({numbered(1), numbered(2)});
    expect_no_errors();
    EXPECT_EQ(U(f().Button7.caption()), "7");
    EXPECT_EQ(p().countdown.SecondsLeft, 7);
}

// A set in three-choice mode with its answer shown and the countdown stopped, so that every
// step the failing load leaves undone can be seen: the box's unchecking, the hold, the count.
class LoadFailureTest : public PresentationTest {
protected:
    void prepare() {
        start();
        time_attack_on();
        load_questions({numbered(1, "", "", "3"), numbered(2)});
        driver.click(f().CheckBox1);
        driver.click(f().Button1);
        expect_no_errors();
    }
};

// Every load has turned the answer box blue, shown the new question 1 and put the label back
// on Button7 before presenting fails.
const char* const kLoadedQuestion1 =
    "Memo2 colour=blue; Edit3=1; Memo1=もんだい1; Button7=ﾀｲﾑｱﾀｯｸ; Button1=せいかいを見る; "
    "Phase=Asking; CurrentNo=1";

TEST_F(LoadFailureTest, MissingQuestionPictureStopsAfterTheViewerShows) {
    prepare();
    const State before = snapshot();
    load(write_set("second.txt", "にばん", {numbered(1, "gone.bmp", "", "2"), numbered(2)}));
    EXPECT_EQ(errors().size(), 1u);
    EXPECT_EQ(state(), with(with(before, kLoadedQuestion1), "Memo3=; Memo4=; Memo5=; "
                                                            "Button6=えをだす +hint; "
                                                            "visible=soranika2; flags=QI"));
    EXPECT_EQ(U(f().Edit1.text()), "にばん");

    // The question stands in Asking: the reveal button shows its answer.
    driver.click(f().Button1);
    EXPECT_EQ(lines(f().Memo2).front(), "こたえ1");
}

TEST_F(LoadFailureTest, UnconvertibleFieldSixStopsAfterTheChoicesShow) {
    prepare();
    const State before = snapshot();
    load(write_set("second.txt", "にばん", {numbered(1, "", "", "x"), numbered(2)}));
    EXPECT_THAT(errors(), ElementsAre("'x' は整数ではありません."));
    // Three-choice mode is still on: its box was never unchecked.
    EXPECT_EQ(state(),
              with(with(before, kLoadedQuestion1),
                   "Memo2=<click a choice>; Memo3=えらび1の1; Memo4=えらび1の2; Memo5=えらび1の3"));
}

TEST_F(LoadFailureTest, MissingMascotLeavesOnlyTheMascotAndLaterStepsUndone) {
    prepare();
    const State before = snapshot();
    fs::remove(start_dir() / "mascot.bmp");
    load(write_set("second.txt", "にばん", {numbered(1, "", "", "2"), numbered(2)}));
    EXPECT_THAT(errors(), ElementsAre("ﾌｧｲﾙ " + p().StartFolder + "mascot.bmp" + " は開けません."));
    EXPECT_EQ(state(), with(with(before, kLoadedQuestion1),
                            "Memo2=<click a choice>; Memo3=えらび1の1; Memo4=えらび1の2; "
                            "Memo5=えらび1の3; CorrectChoice=2"));
}

// ---- the variants of a running set -------------------------------------------------------

// Question 1 has an answer picture, question 2 a question picture. The run stands after the
// answer of question 1 with time attack on, back in the main window: the count showed "8" when
// the reveal stopped it, and the return put the label back; three-choice mode went on and off
// again, so Memo4 and Memo5 still show question 1's choices.
class RunningSetTest : public PresentationTest {
protected:
    void prepare_answered() {
        start();
        time_attack_on();
        load_questions({numbered(1, "", "a1.bmp", "1"), numbered(2, "q2.bmp", "", "2"),
                        numbered(3, "", "", "3")});
        driver.click(f().CheckBox1);
        driver.click(f().CheckBox1);
        driver.tick(f().Timer1, 2);
        driver.click(f().Button1);
        ASSERT_EQ(U(f().Button7.caption()), "8");
        driver.activate(f()); // back from the answer viewer: the label replaces the count
        expect_no_errors();
        answered = snapshot();
        ASSERT_EQ(answered,
                  with(answered,
                       "Memo2=こたえ1 / 「つぎをやる」をクリックしてください。; Memo3=; "
                       "Memo4=えらび1の2; Memo5=えらび1の3; Button7=ﾀｲﾑｱﾀｯｸ; Phase=Answered; "
                       "CurrentNo=2; Timer1=off; CountdownHeld=held; visible=Form3; "
                       "flags=AI"));
    }
    // Question 2 on screen and waiting, as every successful presentation of it leaves it.
    State question2_asked(State s) {
        return with(std::move(s),
                    "Edit3=2; Memo1=もんだい2; Memo2=<think first>; Button1=せいかいを見る; "
                    "Button6=えをだす +hint; Phase=Asking; CorrectChoice=2; "
                    "CountdownHeld=free; flags=QI");
    }
    State answered;
};

TEST_F(RunningSetTest, Button1WhileAnsweredKeepsTheQuestionViewerAndClosesTheAnswerOnes) {
    prepare_answered();
    p().soranika2->show(); // still on screen from an earlier question
    const State before = snapshot();
    p().app.tracing = true;
    driver.click(f().Button1);
    expect_no_errors();
    // The press comes back from the viewer first; the viewer is then shown again in front.
    EXPECT_THAT(p().app.trace,
                ElementsAre("Form1.Front", "Form1.Active", "Form1.Button7.Caption",
                            "Form1.Memo2.FontColor", "Form1.Edit3.Text", "Form1.Memo1.Text",
                            "Form1.Button6.Caption", "Form1.Button6.ShowHint",
                            "Form1.Button6.Caption", "Form1.Button6.ShowHint", "soranika2.Front",
                            "soranika2.Active", "soranika2.Image1.Picture", "Form1.Memo3.Text",
                            "Form1.Memo4.Text", "Form1.Memo5.Text", "Form1.Memo2.Text",
                            "Form1.Button1.Caption", "Form1.Timer1.Enabled",
                            "Form1.Button7.Caption", "Form1.Image1.Picture", "Form3.Visible"));
    EXPECT_EQ(state(), with(question2_asked(before), "Memo4=; Memo5=; Button7=10; Timer1=on; "
                                                     "Image1=mascot; visible=soranika2"));
}

TEST_F(RunningSetTest, Button1ClosesTheQuestionViewerTheNewQuestionDoesNotUse) {
    prepare_answered();
    driver.click(f().Button1); // question 2, with its picture
    driver.click(f().Button1);
    driver.click(f().Button1); // question 3, without one
    expect_no_errors();
    EXPECT_EQ(state().at("visible"), "");
    EXPECT_EQ(state().at("flags"), "");
}

TEST_F(RunningSetTest, Button1WhileFinishedStartsAgainAtQuestionOne) {
    prepare_answered();
    for (int i = 0; i < 4; ++i) driver.click(f().Button1);
    ASSERT_EQ(p().run.Phase, state::RunPhase::Finished);
    driver.click(f().Button1);
    expect_no_errors();
    const State s = state();
    EXPECT_EQ(s, with(s, "CurrentNo=1; Edit3=1; Memo1=もんだい1; Phase=Asking; "
                         "Button1=せいかいを見る; Timer1=on"));
}

TEST_F(RunningSetTest, Button1FailuresLeaveTheRunAnsweredAndCanBeRepeated) {
    prepare_answered();
    set_field(2, 7, "gone.bmp");
    driver.click(f().Button1);
    driver.click(f().Button1);
    EXPECT_EQ(errors().size(), 2u);
    // No viewer is closed and the count is not restarted.
    EXPECT_EQ(state(),
              with(answered, "Edit3=2; Memo1=もんだい2; visible=soranika2 Form3; flags=QI"));

    set_field(2, 7, "q2.bmp");
    set_field(2, 6, "x");
    driver.click(f().Button1);
    EXPECT_EQ(errors().back(), "'x' は整数ではありません.");
    EXPECT_EQ(state(), with(answered, "Edit3=2; Memo1=もんだい2; Memo2=<think first>; Memo4=; "
                                      "Memo5=; visible=soranika2 Form3; flags=QI"));
}

TEST_F(RunningSetTest, Button1FailureWhileFinishedHasAlreadyGoneBackToQuestionOne) {
    prepare_answered();
    for (int i = 0; i < 4; ++i) driver.click(f().Button1);
    const State finished = snapshot();
    set_field(1, 6, "x");
    driver.click(f().Button1);
    EXPECT_EQ(errors().size(), 1u);
    EXPECT_EQ(state(), with(finished, "Edit3=1; Memo1=もんだい1; Memo2=<think first>; Memo4=; "
                                      "Memo5=; Button6=; CurrentNo=1"));
    EXPECT_EQ(p().run.Phase, state::RunPhase::Finished);
}

TEST_F(RunningSetTest, Button5HidesEveryViewerAndKeepsChoicesTwoAndThree) {
    prepare_answered();
    driver.click(f().Button5);
    expect_no_errors();
    EXPECT_EQ(state(),
              with(answered,
                   "Edit3=3; Memo1=もんだい3; Memo2=<think first>; Button1=せいかいを見る; "
                   "Button6=; Button7=10; Image1=mascot; Phase=Asking; CurrentNo=3; "
                   "CorrectChoice=3; CountdownHeld=free; Timer1=on; visible=; flags="));
}

TEST_F(RunningSetTest, Button5InThreeChoiceModeRefillsAllThreeBoxes) {
    prepare_answered();
    driver.click(f().CheckBox1); // presents question 2 with its choices
    p().app.tracing = true;
    driver.click(f().Button5);
    expect_no_errors();
    std::vector<std::string> memos;
    for (const auto& entry : p().app.trace)
        if (entry.starts_with("Form1.Memo") && entry.ends_with(".Text")) memos.push_back(entry);
    EXPECT_THAT(memos, ElementsAre("Form1.Memo1.Text", "Form1.Memo3.Text", "Form1.Memo2.Text",
                                   "Form1.Memo4.Text", "Form1.Memo5.Text", "Form1.Memo3.Text",
                                   "Form1.Memo4.Text", "Form1.Memo5.Text"));
    EXPECT_EQ(U(f().Memo3.text()) + U(f().Memo4.text()) + U(f().Memo5.text()),
              "えらび3の1えらび3の2えらび3の3");
    EXPECT_EQ(U(f().Memo2.text()), kClickChoice);
}

TEST_F(RunningSetTest, Button2BringsBackTheQuestionWhoseAnswerIsShownBesideIt) {
    prepare_answered();
    driver.click(f().Button2);
    expect_no_errors();
    // The answer viewer stays on screen, but its flag is cleared.
    EXPECT_EQ(
        state(),
        with(answered,
             "Memo2=<think first>; Button1=せいかいを見る; Button6=; Button7=10; Image1=mascot; "
             "Phase=Asking; CurrentNo=1; CountdownHeld=free; Timer1=on; flags="));
}

// Next and previous set Asking before their failing step, so the reveal button then shows
// the new question's answer.
TEST_F(RunningSetTest, Button5AndButton2FailuresLeaveTheNewQuestionAsking) {
    struct Case {
        const char* what;
        bool next;
        int field;
        const char* changes;
    };
    // The press into the main window activates it first, away from the answer viewer: with no
    // question waiting, that puts the label back on Button7. A failing mascot (field 0) leaves
    // the hold and the count as they were.
    const Case cases[] = {
        {"next, picture", true, 7,
         "Button7=ﾀｲﾑｱﾀｯｸ; Edit3=3; Memo1=もんだい3; CurrentNo=3; Phase=Asking; "
         "visible=soranika2; flags=QI"},
        {"next, number", true, 6,
         "Button7=ﾀｲﾑｱﾀｯｸ; Edit3=3; Memo1=もんだい3; CurrentNo=3; Phase=Asking; visible=; "
         "flags=; Button6=; Memo2=<think first>"},
        {"next, mascot", true, 0,
         "Button7=ﾀｲﾑｱﾀｯｸ; Edit3=3; Memo1=もんだい3; CurrentNo=3; Phase=Asking; visible=; "
         "flags=; Button6=; Memo2=<think first>; Button1=せいかいを見る; CorrectChoice=3"},
        {"back, picture", false, 7,
         "Button7=ﾀｲﾑｱﾀｯｸ; CurrentNo=1; Phase=Asking; visible=soranika2 Form3; flags=QI"},
        {"back, number", false, 6,
         "Button7=ﾀｲﾑｱﾀｯｸ; CurrentNo=1; Phase=Asking; flags=; Button6=; Memo2=<think first>"},
        {"back, mascot", false, 0,
         "Button7=ﾀｲﾑｱﾀｯｸ; CurrentNo=1; Phase=Asking; flags=; Button6=; Memo2=<think first>; "
         "Button1=せいかいを見る; CorrectChoice=1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        driver.error_boxes.clear();
        prepare_answered();
        const int row = c.next ? 3 : 1;
        if (c.field == 0)
            fs::remove(start_dir() / "mascot.bmp");
        else
            set_field(row, c.field, c.field == 7 ? "gone.bmp" : "x");
        driver.click(c.next ? f().Button5 : f().Button2);
        EXPECT_EQ(errors().size(), 1u);
        EXPECT_EQ(state(), with(answered, c.changes));
        driver.click(f().Button1);
        EXPECT_EQ(lines(f().Memo2).front(), "こたえ" + std::to_string(row));
        program.reset();
        if (c.field == 0)
            fs::copy_file(fs::path(SORANIKA_SOURCE_DIR) / "demo" / "mascot.bmp",
                          start_dir() / "mascot.bmp");
    }
}

TEST_F(RunningSetTest, Button1WithoutTheMascotHasRestartedTheCountButClosesNoViewer) {
    prepare_answered();
    fs::remove(start_dir() / "mascot.bmp");
    driver.click(f().Button1);
    EXPECT_EQ(errors().size(), 1u);
    EXPECT_EQ(state(), with(question2_asked(answered), "Memo4=; Memo5=; Button7=10; Timer1=on; "
                                                       "visible=soranika2 Form3"));
}

// ---- checking the three-choice box while an answer is shown ------------------------------

const char* const kChoicesOfQuestion2 =
    "CheckBox1=checked; ThreeChoiceMode=on; "
    "Memo2=<click a choice>; Memo3=えらび2の1; Memo4=えらび2の2; Memo5=えらび2の3";

TEST_F(RunningSetTest, CheckBox1WhileAnsweredPresentsTheNextQuestionWithItsChoices) {
    prepare_answered();
    driver.click(f().CheckBox1);
    expect_no_errors();
    // The mascot stays, and so do the answer viewer and its flag.
    EXPECT_EQ(state(),
              with(question2_asked(answered),
                   kChoicesOfQuestion2 + std::string("; Button7=10; Timer1=on; "
                                                     "visible=soranika2 Form3; flags=QI AI")));
}

TEST_F(RunningSetTest, CheckBox1FailuresAtTheNumberAndAtThePicture) {
    // The number is converted first: after it fails only the box shows the change. After the
    // picture fails the choices are up and the question is asked, but the count is left alone.
    struct Case {
        const char* what;
        int field;
        const char* value;
        std::function<State(const State&)> expected;
    };
    const Case cases[] = {
        {"number", 6, "x", [](const State& s) { return with(s, "CheckBox1=checked"); }},
        {"picture", 7, "gone.bmp",
         [this](const State& s) {
             return with(question2_asked(s),
                         kChoicesOfQuestion2 + std::string("; CountdownHeld=held; "
                                                           "visible=soranika2 Form3; flags=QI AI"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        driver.error_boxes.clear();
        prepare_answered();
        set_field(2, c.field, c.value);
        driver.click(f().CheckBox1);
        EXPECT_EQ(errors().size(), 1u);
        EXPECT_EQ(state(), c.expected(answered));
        program.reset();
    }
}

// ---- the countdown running out while an answer is shown or the run has ended -------------

class CountdownTest : public RunningSetTest {
protected:
    // The answer of question 1 is shown in three-choice mode; switching the mode off then
    // sets the count going again while the run stands in Answered.
    void prepare_counting(int reveals = 1) {
        start();
        time_attack_on();
        load_questions({numbered(1, "", "a1.bmp", "1"), numbered(2, "q2.bmp", "", "2"),
                        numbered(3, "", "", "3")});
        driver.click(f().CheckBox1);
        for (int i = 0; i < reveals; ++i) driver.click(f().Button1);
        driver.click(f().CheckBox1);
        expect_no_errors();
        counting = snapshot();
        ASSERT_EQ(counting.at("Timer1"), "on");
        ASSERT_EQ(counting.at("CountdownHeld"), "free");
    }
    State counting;
};

TEST_F(CountdownTest, RunOutWhileAnsweredPresentsTheNextQuestionAndStopsTheCount) {
    prepare_counting();
    ASSERT_EQ(counting.at("Phase"), "Answered");
    driver.tick(f().Timer1, 10);
    expect_no_errors();
    EXPECT_EQ(state(), with(question2_asked(counting),
                            "Memo3=; Memo4=; Memo5=; Image1=mascot; Timer1=off; SecondsLeft=10; "
                            "Button7=0; visible=soranika2 Form3"));
}

TEST_F(CountdownTest, RunOutFailuresLeaveTheRunAnsweredWithTheCountStopped) {
    struct Case {
        const char* what;
        int field;
        const char* value;
        const char* changes;
    };
    const Case cases[] = {
        {"picture", 7, "gone.bmp", ""},
        {"number", 6, "x", "Memo3=; Memo4=; Memo5="},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        driver.error_boxes.clear();
        prepare_counting();
        set_field(2, c.field, c.value);
        driver.tick(f().Timer1, 10);
        driver.tick(f().Timer1, 5); // stopped: no further box
        EXPECT_EQ(errors().size(), 1u);
        State expected =
            with(counting, "Edit3=2; Memo1=もんだい2; Button6=えをだす +hint; flags=QI; "
                           "visible=soranika2 Form3; Timer1=off; SecondsLeft=10; Button7=0");
        EXPECT_EQ(state(), with(expected, c.changes));
        program.reset();
    }
}

// The mascot is the run-out presentation's last step: everything else is done, and the count
// stays stopped.
TEST_F(CountdownTest, RunOutWithoutTheMascotHasPresentedAllElse) {
    prepare_counting();
    fs::remove(start_dir() / "mascot.bmp");
    driver.tick(f().Timer1, 10);
    driver.tick(f().Timer1, 5);
    EXPECT_EQ(errors().size(), 1u);
    EXPECT_EQ(state(), with(question2_asked(counting),
                            "Memo3=; Memo4=; Memo5=; Timer1=off; SecondsLeft=10; Button7=0; "
                            "visible=soranika2 Form3"));
}

TEST_F(CountdownTest, RunOutWhileFinishedStartsAgainAtQuestionOne) {
    prepare_counting(5);
    ASSERT_EQ(counting.at("Phase"), "Finished");
    driver.tick(f().Timer1, 10);
    expect_no_errors();
    const State s = state();
    EXPECT_EQ(
        s, with(s, "CurrentNo=1; Edit3=1; Memo1=もんだい1; Phase=Asking; Timer1=off; Button7=0"));
}

TEST_F(CountdownTest, RunOutFailureWhileFinishedHasAlreadyGoneBackToQuestionOne) {
    prepare_counting(5);
    set_field(1, 7, "gone.bmp");
    driver.tick(f().Timer1, 10);
    EXPECT_EQ(errors().size(), 1u);
    EXPECT_EQ(p().run.CurrentNo, 1);
    EXPECT_EQ(p().run.Phase, state::RunPhase::Finished);
    EXPECT_EQ(U(f().Edit3.text()), "1");
    EXPECT_FALSE(f().Timer1.enabled());
}

} // namespace
} // namespace soranika_test
