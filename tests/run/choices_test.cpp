// Three-choice mode: switching it in every phase, and judging clicks on the choice boxes.
#include "run_script.hpp"

namespace soranika_test {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;

// The suites here share this base. A test plays gestures as a string, read from left to right, and
// then compares the form, the run state or the traced changes. X toggles CheckBox1, R presses
// Button1, and 1, 2 or 3 clicks the choice box of that number. So "X1R2" switches the mode on,
// clicks box 1, goes on to the next question and clicks box 2.
class ChoicesTest : public RunTest {};

// A phase in which the box gets checked, with the state expected right after it and the state
// after one more press of Button1.
struct CheckCase {
    const char* name;
    const char* before; // gestures after loading questions with field 6 "1", "2", "3"
    int no;             // the question whose choices the box brings up
    RunPhase phase;
    int no_after_button1; // where the next press of Button1 leaves the run
    RunPhase phase_after_button1;
};

class CheckTest : public ChoicesTest, public ::testing::WithParamInterface<CheckCase> {};

// Checking the box brings up a question's choices in all three phases, but it changes the phase
// only from Answered. There CurrentNo already points to the next question, so that question is
// presented and the run is Asking again.
TEST_P(CheckTest, ShowsTheChoicesOfQuestionCurrentNo) {
    const CheckCase& c = GetParam();
    start_with({"1", "2", "3"});
    play(c.before);
    play("X");
    const std::string n = std::to_string(c.no);
    EXPECT_TRUE(p().run.ThreeChoiceMode);
    // Field 6 of question n is n in this set, so one number checks both the right choice and the
    // question.
    EXPECT_EQ(p().run.CorrectChoice, c.no);
    EXPECT_EQ(p().run.CurrentNo, c.no);
    EXPECT_EQ(p().run.Phase, c.phase);
    EXPECT_EQ(U(f().Edit3.text()), n);
    EXPECT_THAT(lines(f().Memo1), ElementsAre("もんだい" + n));
    EXPECT_THAT(memo2(), ElementsAre(kClickChoice));
    EXPECT_EQ(choices(), choices_of(c.no));
    EXPECT_EQ(U(f().Button1.caption()), kSeeAnswer);

    // The caption is the same in all three cases, so the press is what tells them apart: while
    // asking it reveals an answer, after the end it goes back to question 1.
    play("R");
    EXPECT_EQ(p().run.CurrentNo, c.no_after_button1);
    EXPECT_EQ(p().run.Phase, c.phase_after_button1);
    EXPECT_THAT(errors(), IsEmpty());
}

// Button1 alternates between revealing an answer and presenting the next question, so three
// questions take five presses to finish: reveal 1, present 2, reveal 2, present 3, reveal 3. One
// press stops after the first reveal, with CurrentNo already 2.
INSTANTIATE_TEST_SUITE_P(
    EachPhase, CheckTest,
    ::testing::Values(CheckCase{"Asking", "", 1, RunPhase::Asking, 2, RunPhase::Answered},
                      CheckCase{"Answered", "R", 2, RunPhase::Asking, 3, RunPhase::Answered},
                      // Still finished: Button1 starts again at question 1.
                      CheckCase{"Finished", "RRRRR", 3, RunPhase::Finished, 1, RunPhase::Asking}),
    [](const auto& info) { return std::string(info.param.name); });

// Revealing question 1 opens Form3 for its answer attachment. Checking the box afterwards must not
// close that viewer or clear AnswerImageOpen, although the run moves on to question 2.
TEST_F(ChoicesTest, CheckingWhileAnsweredKeepsTheAnswerViewer) {
    std::vector<Question> questions = numbered_questions({"1", "2"});
    questions[0].answer_attachment = "kotae.bmp";
    start();
    // The attachment has to exist under this name before R reveals the answer; a copy of a demo
    // picture will do.
    write_file("kotae.bmp", demo_file("maru1.bmp"));
    load(write_set("set.txt", "れんしゅう", questions));
    play("R");
    ASSERT_TRUE(p().Form3->visible());

    // The mascot is not loaded again: a reload of the same file would keep the same picture.
    EXPECT_THAT(traced([&] { play("X"); }), Not(Contains("Form1.Image1.Picture")));
    EXPECT_TRUE(p().Form3->visible());
    EXPECT_TRUE(p().viewers.AnswerImageOpen);
    EXPECT_TRUE(U(f().Button6.caption()).empty());
    EXPECT_THAT(errors(), IsEmpty());
}

class UncheckTest : public ChoicesTest, public ::testing::WithParamInterface<const char*> {};

// Unchecking blanks choice 1 and keeps the texts of choices 2 and 3. Phase and CurrentNo stay as
// they were, unlike checking, which turns Answered into Asking.
TEST_P(UncheckTest, EmptiesTheFirstChoiceOnly) {
    start_with({"1", "2", "3"});
    play(GetParam());
    const RunPhase phase = p().run.Phase;
    const int no = p().run.CurrentNo;
    const auto shown = choices();
    play("X");
    EXPECT_FALSE(p().run.ThreeChoiceMode);
    EXPECT_THAT(memo2(), ElementsAre(kThink));
    EXPECT_THAT(choices(), ElementsAre("", shown[1], shown[2]));
    EXPECT_EQ(p().run.Phase, phase);
    EXPECT_EQ(p().run.CurrentNo, no);
    EXPECT_THAT(errors(), IsEmpty());
}

// In order: asking, answered through Button1, answered by a right click, and finished. Each string
// starts with X, so the X played by the test itself is the one that unchecks.
INSTANTIATE_TEST_SUITE_P(EachPhase, UncheckTest, ::testing::Values("X", "XR", "X1", "XRRRRR"));

class CountdownTest : public ChoicesTest, public ::testing::WithParamInterface<const char*> {};

// Toggling the box must leave the countdown running with its seconds untouched, even from an
// answered question, where a right click would have held it. The parameter decides the direction:
// without an X in it the test's own X checks the box, with one it unchecks it.
TEST_P(CountdownTest, EitherWayGoesOnFromTheSecondsLeft) {
    start_with({"1", "2", "3"});
    time_attack_on();
    play("P");
    driver.tick(f().Timer1, 3);
    play(GetParam());
    // Read after the parameter's gestures, so the comparison covers the toggle alone and not what
    // those gestures did to the seconds.
    const int left = p().countdown.SecondsLeft;
    play("X");
    EXPECT_FALSE(p().countdown.CountdownHeld);
    EXPECT_TRUE(f().Timer1.enabled());
    EXPECT_EQ(p().countdown.SecondsLeft, left);
    EXPECT_EQ(U(f().Button7.caption()), std::to_string(left));
    EXPECT_THAT(errors(), IsEmpty());
}

// Checking and unchecking, while asking (seven seconds left), answered and finished.
INSTANTIATE_TEST_SUITE_P(EachPhase, CountdownTest,
                         ::testing::Values("", "X", "R", "XR", "RRRRR", "XRRRRR"));

// With no questions loaded, checking the box changes nothing but the box itself: the mode stays
// off and clicks on the choices leave no trace. The first load then unchecks the box, so that box
// and mode agree again.
TEST_F(ChoicesTest, BeforeTheFirstLoadOnlyTheBoxChanges) {
    start();
    EXPECT_THAT(traced([&] { play("X"); }), ElementsAre("Form1.CheckBox1.Checked"));
    EXPECT_TRUE(f().CheckBox1.checked());
    EXPECT_FALSE(p().run.ThreeChoiceMode);
    EXPECT_THAT(traced([&] { play("123"); }), IsEmpty());

    load(write_numbered_set("set.txt", 2));
    EXPECT_FALSE(f().CheckBox1.checked());
    EXPECT_FALSE(p().run.ThreeChoiceMode);
    EXPECT_THAT(errors(), IsEmpty());
}

// Box 1 is right here, so X1 leaves the answer in red. The three further clicks include the right
// box and two wrong ones; an empty trace means that none of them is judged and not even the colour
// is set again.
TEST_F(ChoicesTest, ClicksWhileAnsweredChangeNothing) {
    start_with({"1", "1"});
    play("X1");
    ASSERT_EQ(p().run.Phase, RunPhase::Answered);
    const auto shown = memo2();
    EXPECT_THAT(traced([&] { play("123"); }), IsEmpty());
    EXPECT_EQ(f().Memo2.font().color, toolkit::colors::red);
    EXPECT_EQ(memo2(), shown);
}

// Box 1 matches field 6, yet it behaves like the other two: with the mode off nothing is judged,
// and neither the text nor CurrentNo moves.
TEST_F(ChoicesTest, WithTheModeOffAClickOnlyTurnsTheAnswerBoxBlue) {
    start_with({"1", "1"});
    for (const char* box : {"1", "2", "3"}) {
        f().Memo2.set_font_color(toolkit::colors::navy); // so that the change shows
        EXPECT_THAT(traced([&] { play(box); }), ElementsAre("Form1.Memo2.FontColor")) << box;
        EXPECT_EQ(f().Memo2.font().color, toolkit::colors::blue);
    }
    EXPECT_THAT(memo2(), ElementsAre(kThink));
    EXPECT_EQ(p().run.CurrentNo, 1);
}

// Field 6 of question 1 as text, and the box clicked, which must not match it.
struct WrongCase {
    std::string correct;
    char box;
};

class WrongTest : public ChoicesTest, public ::testing::WithParamInterface<WrongCase> {};

// A wrong click costs the flawless result and nothing else: the same question stays open with its
// choices and the countdown runs on. The seconds start at ten, so two ticks leave 8 before the
// click and 8 must remain after it.
TEST_P(WrongTest, SaysSoAndLeavesTheQuestionAndTheCountdown) {
    const WrongCase& c = GetParam();
    start_with({c.correct, "1"});
    time_attack_on();
    play("PX");
    driver.tick(f().Timer1, 2);
    const auto trace = traced([&] { play(std::string(1, c.box)); });
    // The three text changes are the three lines of the message. They come before the picture, so
    // the message is already complete if loading the picture fails.
    EXPECT_THAT(trace, ElementsAre("Form1.Memo2.FontColor", "Form1.Memo2.Text", "Form1.Memo2.Text",
                                   "Form1.Memo2.Text", "Form1.Image1.Picture"));
    EXPECT_THAT(memo2(), ElementsAre(kWrong, " ", kClickChoice));
    EXPECT_EQ(f().Memo2.font().color, toolkit::colors::blue);
    EXPECT_TRUE(shows("batu1.bmp"));
    EXPECT_TRUE(played("batu1.wav"));
    EXPECT_FALSE(p().run.AllCorrect);
    EXPECT_EQ(p().run.Phase, RunPhase::Asking);
    EXPECT_EQ(p().run.CurrentNo, 1);
    EXPECT_EQ(choices(), choices_of(1));
    EXPECT_TRUE(f().Timer1.enabled());
    EXPECT_EQ(p().countdown.SecondsLeft, 8);
    EXPECT_EQ(U(f().Button7.caption()), "8");
    EXPECT_THAT(errors(), IsEmpty());
}

// Field 6 "2" leaves boxes 1 and 3 as wrong. The values -1 and 4 match no box, so all three are
// wrong for them; they are not treated like 0, which stands for a question without a right choice.
INSTANTIATE_TEST_SUITE_P(EveryBoxButTheRightOne, WrongTest,
                         ::testing::Values(WrongCase{"2", '1'}, WrongCase{"2", '3'},
                                           WrongCase{"-1", '1'}, WrongCase{"-1", '2'},
                                           WrongCase{"-1", '3'}, WrongCase{"4", '1'},
                                           WrongCase{"4", '2'}, WrongCase{"4", '3'}),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // minus sign is spelled out: "-1" with box 2 gives
                             // "correctminus1_box2".
                             std::string correct =
                                 info.param.correct == "-1" ? "minus1" : info.param.correct;
                             return "correct" + correct + "_box" + std::string(1, info.param.box);
                         });

class RightTest : public ChoicesTest, public ::testing::WithParamInterface<int> {};

// A right click stops the timer, shows the answer in red and then the picture, and writes the
// closing line and the button caption last. A failure on the way therefore leaves the earlier
// steps done and the later ones undone.
TEST_P(RightTest, ShowsTheAnswerInRedAndWaitsForTheNext) {
    const int box = GetParam();
    start_with({std::to_string(box), "1"});
    time_attack_on();
    play("PX");
    driver.tick(f().Timer1, 2);
    const auto trace = traced([&] { play(std::to_string(box)); });
    // The colour changes twice because a click first sets the colour used for plain answers, and
    // red follows once the choice is found right.
    EXPECT_THAT(trace,
                ElementsAre("Form1.Memo2.FontColor", "Form1.Timer1.Enabled",
                            "Form1.Memo2.FontColor", "Form1.Memo2.Text", "Form1.Memo2.Text",
                            "Form1.Image1.Picture", "Form1.Memo2.Text", "Form1.Button1.Caption"));
    EXPECT_THAT(memo2(), ElementsAre("こたえ1", kRight, kClickNext));
    EXPECT_EQ(f().Memo2.font().color, toolkit::colors::red);
    EXPECT_TRUE(shows("maru1.bmp"));
    EXPECT_TRUE(played("maru1.wav"));
    // CurrentNo is already 2 while question 1 and its choices are still on screen; the next press
    // of Button1 presents question 2.
    EXPECT_EQ(p().run.CurrentNo, 2);
    EXPECT_EQ(p().run.Phase, RunPhase::Answered);
    EXPECT_EQ(U(f().Button1.caption()), kNext);
    EXPECT_TRUE(p().countdown.CountdownHeld);
    EXPECT_TRUE(p().run.AllCorrect);
    // The question and its choices stay beside the answer; the seconds are left alone.
    EXPECT_THAT(lines(f().Memo1), ElementsAre("もんだい1"));
    EXPECT_EQ(choices(), choices_of(1));
    EXPECT_FALSE(f().Timer1.enabled());
    EXPECT_EQ(p().countdown.SecondsLeft, 8);
    EXPECT_EQ(U(f().Button7.caption()), "8");
    EXPECT_THAT(errors(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(EachBox, RightTest, ::testing::Values(1, 2, 3));

// With a single question the right click ends the run at once. CurrentNo stays on the last
// question, 1, instead of moving on to 2.
TEST_F(ChoicesTest, RightOnTheLastQuestionEndsTheRun) {
    start_with({"2"});
    play("X2");
    EXPECT_THAT(memo2(), ElementsAre("こたえ1", kRight, kAllCorrectEnd));
    EXPECT_EQ(p().run.Phase, RunPhase::Finished);
    EXPECT_EQ(p().run.CurrentNo, 1);
    EXPECT_EQ(U(f().Button1.caption()), kStartAgain);
    EXPECT_TRUE(shows("maru1.bmp"));
    EXPECT_THAT(errors(), IsEmpty());
}

// Field 6 "0" means that no choice is right, so a click on any box just reveals the answer in
// blue, without verdict, picture or sound. The loop uses one number for both: box 1 on question 1,
// box 2 on question 2, box 3 on question 3.
TEST_F(ChoicesTest, WithoutARightChoiceEveryBoxShowsTheAnswerPlainly) {
    start_with({"0", "0", "0"});
    play("X");
    for (int box = 1; box <= 3; ++box) {
        SCOPED_TRACE("box " + std::to_string(box));
        // The click before this one left the run Answered, so Button1 presents the next question.
        if (box > 1) play("R");
        const auto trace = traced([&] { play(std::to_string(box)); });
        const std::string answer = "こたえ" + std::to_string(box);
        // The third answer ends the run, and as no click was judged wrong, it still counts as all
        // correct.
        EXPECT_THAT(memo2(), ElementsAre(answer, box < 3 ? kClickNext : kAllCorrectEnd));
        EXPECT_EQ(f().Memo2.font().color, toolkit::colors::blue);
        EXPECT_THAT(trace, Not(Contains("Form1.Image1.Picture")));
        EXPECT_TRUE(f().MediaPlayer1.file_name().empty()); // nothing played
    }
    EXPECT_THAT(errors(), IsEmpty());
}

// After the end a click repeats the last answer without moving CurrentNo, and the box need not be
// the one clicked before.
TEST_F(ChoicesTest, WithoutARightChoiceAClickAfterTheEndShowsTheLastAnswerAgain) {
    start_with({"0"});
    play("X1");
    ASSERT_EQ(p().run.Phase, RunPhase::Finished);
    play("3");
    EXPECT_THAT(memo2(), ElementsAre("こたえ1", kAllCorrectEnd));
    EXPECT_EQ(f().Memo2.font().color, toolkit::colors::blue);
    EXPECT_EQ(p().run.Phase, RunPhase::Finished);
    EXPECT_EQ(p().run.CurrentNo, 1);
    EXPECT_TRUE(p().run.AllCorrect);
    EXPECT_TRUE(f().MediaPlayer1.file_name().empty());
    EXPECT_THAT(errors(), IsEmpty());
}

// A second wrong click replaces the message instead of adding to it, and the question can still be
// answered right. The earlier mistakes stay on record: question 2 is answered right at once, yet
// the run closes with kEnd and not kAllCorrectEnd.
TEST_F(ChoicesTest, TwoWrongClicksThenTheRightOne) {
    start_with({"2", "1"});
    play("X13");
    EXPECT_THAT(memo2(), ElementsAre(kWrong, " ", kClickChoice));
    play("2");
    EXPECT_THAT(memo2(), ElementsAre("こたえ1", kRight, kClickNext));
    EXPECT_EQ(f().Memo2.font().color, toolkit::colors::red);
    EXPECT_EQ(p().run.Phase, RunPhase::Answered);
    play("R1");
    EXPECT_EQ(memo2().back(), kEnd);
    EXPECT_THAT(errors(), IsEmpty());
}

// Once finished, the last question stays open to clicks. A wrong one clears AllCorrect even then,
// so the same right click closes with kAllCorrectEnd before it and with kEnd after it. Button1
// still starts again at question 1.
TEST_F(ChoicesTest, AfterTheEndClicksAreJudgedAgainstTheLastQuestion) {
    start_with({"1", "2"});
    play("X1R2");
    ASSERT_EQ(p().run.Phase, RunPhase::Finished);

    play("2"); // right again: the answer and the end once more
    EXPECT_THAT(memo2(), ElementsAre("こたえ2", kRight, kAllCorrectEnd));
    EXPECT_EQ(p().run.Phase, RunPhase::Finished);
    EXPECT_EQ(p().run.CurrentNo, 2);
    EXPECT_EQ(U(f().Button1.caption()), kStartAgain);

    play("1"); // wrong: still finished, but no longer flawless
    EXPECT_THAT(memo2(), ElementsAre(kWrong, " ", kClickChoice));
    EXPECT_EQ(p().run.Phase, RunPhase::Finished);
    EXPECT_FALSE(p().run.AllCorrect);
    play("2");
    EXPECT_THAT(memo2(), ElementsAre("こたえ2", kRight, kEnd));

    play("R");
    EXPECT_EQ(p().run.CurrentNo, 1);
    EXPECT_EQ(p().run.Phase, RunPhase::Asking);
    EXPECT_EQ(choices(), choices_of(1));
    EXPECT_THAT(errors(), IsEmpty());
}

} // namespace
} // namespace soranika_test
