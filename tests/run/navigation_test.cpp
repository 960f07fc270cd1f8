// The reveal button, next and previous, and the end of a run, through whole sequences of clicks.
#include "run_script.hpp"

namespace soranika_test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Drives the main window through scripted button presses and compares what it shows with the state
// of the run behind it. A test loads numbered questions with start_with, one field 6 value per
// question, then plays one-character gestures or clicks Button1 directly. Revealing an answer
// already moves CurrentNo on, so number, phase and texts are checked together. The parameterised
// classes add tables of cases to this fixture; the later tests cover the countdown, reveals that
// fail halfway, and presses while no questions are loaded.
class NavigationTest : public RunTest {
protected:
    // What the window and the run show after one press of Button1.
    struct Expected {
        // After a reveal this is already the next question's number, except on the last question:
        // with three questions the first press gives 2 while もんだい1 is still on screen.
        int no;
        RunPhase phase;
        std::string question;
        std::vector<std::string> answer_box;
        std::string button1;
    };

    // Needs a loaded set. The presses build on each other and a failed expectation does not stop
    // the loop, so after one wrong step the later failures may only be its consequences.
    void press_button1_through(const std::vector<Expected>& steps) {
        for (std::size_t i = 0; i < steps.size(); ++i) {
            SCOPED_TRACE("press " + std::to_string(i + 1));
            driver.click(f().Button1);
            const Expected& e = steps[i];
            EXPECT_EQ(p().run.CurrentNo, e.no);
            EXPECT_EQ(p().run.Phase, e.phase);
            EXPECT_THAT(lines(f().Memo1), ElementsAre(e.question));
            EXPECT_THAT(memo2(), ElementsAreArray(e.answer_box));
            EXPECT_EQ(U(f().Button1.caption()), e.button1);
        }
        EXPECT_THAT(errors(), IsEmpty());
    }
};

TEST_F(NavigationTest, ThreeQuestionsToTheEndAndAgainFromTheFirst) {
    start_with({"1", "1", "1"});
    // Three questions take five presses to finish: three reveals with two presentations between
    // them. The sixth goes back to question 1, and the seventh shows that the new run reveals like
    // the first.
    press_button1_through({
        {2, RunPhase::Answered, "もんだい1", {"こたえ1", kClickNext}, kNext},
        {2, RunPhase::Asking, "もんだい2", {kThink}, kSeeAnswer},
        {3, RunPhase::Answered, "もんだい2", {"こたえ2", kClickNext}, kNext},
        {3, RunPhase::Asking, "もんだい3", {kThink}, kSeeAnswer},
        {3, RunPhase::Finished, "もんだい3", {"こたえ3", kEnd}, kStartAgain},
        {1, RunPhase::Asking, "もんだい1", {kThink}, kSeeAnswer},
        {2, RunPhase::Answered, "もんだい1", {"こたえ1", kClickNext}, kNext},
    });
    // CurrentNo is 2 by now, but a reveal leaves Edit3 at the number of the question on screen.
    EXPECT_EQ(U(f().Edit3.text()), "1");
}

TEST_F(NavigationTest, OneQuestionEndsAtTheFirstRevealAndStartsAgain) {
    start_with({"1"});
    // The only question is also the last, so its reveal skips Answered and CurrentNo stays at 1.
    press_button1_through({
        {1, RunPhase::Finished, "もんだい1", {"こたえ1", kEnd}, kStartAgain},
        {1, RunPhase::Asking, "もんだい1", {kThink}, kSeeAnswer},
        {1, RunPhase::Finished, "もんだい1", {"こたえ1", kEnd}, kStartAgain},
    });
}

struct MoveCase {
    const char* name;
    const char* before; // gestures after loading three questions
    char button;        // 'N' next or 'P' previous
    int no;             // the question presented
};

// NavigationTest already brings in the googletest base class, so only the parameter interface is
// added; TestWithParam would bring that base in a second time.
class MoveTest : public NavigationTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(MoveTest, PresentsTheQuestionWithItsAnswerHidden) {
    const MoveCase& c = GetParam();
    start_with({"1", "1", "1"});
    play(c.before);
    play(std::string(1, c.button));
    EXPECT_EQ(p().run.CurrentNo, c.no);
    EXPECT_EQ(p().run.Phase, RunPhase::Asking);
    EXPECT_EQ(U(f().Edit3.text()), std::to_string(c.no));
    EXPECT_THAT(lines(f().Memo1), ElementsAre("もんだい" + std::to_string(c.no)));
    EXPECT_THAT(memo2(), ElementsAre(kThink));
    EXPECT_EQ(U(f().Button1.caption()), kSeeAnswer);
    // Moving never ends a run: the next press reveals the question now on screen.
    driver.click(f().Button1);
    // Only the first line is compared, because the line below it differs between the last question
    // and the others.
    EXPECT_EQ(memo2().front(), "こたえ" + std::to_string(c.no));
    EXPECT_THAT(errors(), IsEmpty());
}

// A move counts from CurrentNo, which a reveal may have advanced, and stops at both ends. After
// "R" it is 2, so next gives 3 and previous gives 1; after "RRRRR" it is 3, so next stays at 3 and
// previous gives 2.
INSTANTIATE_TEST_SUITE_P(
    EachPhase, MoveTest,
    ::testing::Values(MoveCase{"AskingNextSkips", "", 'N', 2},
                      MoveCase{"AskingPrevious", "RR", 'P', 1},
                      MoveCase{"AnsweredNextGivesTheOneAfterTheNext", "R", 'N', 3},
                      MoveCase{"AnsweredPreviousGivesTheAnsweredOne", "R", 'P', 1},
                      MoveCase{"FinishedNextGivesTheLast", "RRRRR", 'N', 3},
                      MoveCase{"FinishedPreviousGivesTheOneBefore", "RRRRR", 'P', 2},
                      MoveCase{"LastNextStaysOnTheLast", "RRRR", 'N', 3},
                      MoveCase{"FirstPreviousStaysOnTheFirst", "", 'P', 1}),
    [](const auto& info) { return std::string(info.param.name); });

struct EndCase {
    const char* name;
    // Field 6 of each question in order; the length also sets how many questions are loaded.
    std::vector<std::string> corrects;
    const char* script;
    std::string end;
};

class EndMessageTest : public NavigationTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(EndMessageTest, PraisesOnlyAFlawlessRunInThreeChoiceMode) {
    const EndCase& c = GetParam();
    start_with(c.corrects);
    play(c.script);
    EXPECT_EQ(p().run.Phase, RunPhase::Finished);
    EXPECT_EQ(memo2().back(), c.end);
    // This holds after a flawed run too: the flag is set back once the end message has been
    // chosen.
    EXPECT_TRUE(p().run.AllCorrect); // ready for the next run
    EXPECT_THAT(errors(), IsEmpty());
}

// A right choice shows the answer itself, so the R after it presents the next question. In
// "X31R2R1R2" the wrong 3 spoils the first run, which ends at the first 2; the next R starts
// again, and 1, R, 2 earns the praise.
INSTANTIATE_TEST_SUITE_P(
    ByModeAndAnswers, EndMessageTest,
    ::testing::Values(
        EndCase{"NormalMode", {"1", "1", "1"}, "RRRRR", kEnd},
        EndCase{"AllChosenRight", {"1", "2", "3"}, "X1R2R3", kAllCorrectEnd},
        EndCase{"OneRevealedWithButton1", {"1", "2", "3"}, "X1RRR3", kEnd},
        EndCase{"OneWrongClick", {"1", "2", "3"}, "X21R2R3", kEnd},
        EndCase{"SkippedQuestionsDoNotCount", {"1", "2", "3"}, "XN2R3", kAllCorrectEnd},
        EndCase{"RevealsWithTheModeOffDoNotCount", {"1", "2", "3"}, "RRX2R3", kAllCorrectEnd},
        EndCase{"RevealsWithoutARightChoiceDoNotCount", {"0", "-1", "0"}, "XRRRRR", kAllCorrectEnd},
        EndCase{"TheNextRunStartsAfresh", {"1", "2"}, "X31R2R1R2", kAllCorrectEnd}),
    [](const auto& info) { return std::string(info.param.name); });

struct RevealCase {
    const char* name;
    std::vector<std::string> corrects;
    bool three_choice;
    std::vector<std::string> answer_box;
    // False once a reveal has given away a right choice, but true again if that reveal also ended
    // the run.
    bool all_correct_after;
};

class RevealLineTest : public NavigationTest, public ::testing::WithParamInterface<RevealCase> {};

TEST_P(RevealLineTest, NamesTheRightChoiceAsStoredInThreeChoiceMode) {
    const RevealCase& c = GetParam();
    start_with(c.corrects);
    if (c.three_choice) play("X");
    play("R");
    EXPECT_THAT(memo2(), ElementsAreArray(c.answer_box));
    EXPECT_EQ(p().run.AllCorrect, c.all_correct_after);
    EXPECT_THAT(errors(), IsEmpty());
}

// The extra line appears only for a number above zero and repeats the stored text, so " 2" leaves
// two blanks before the digit. LastQuestion ends with the plain message although its flag reads
// true afterwards: the reveal counted first, then the flag was reset.
INSTANTIATE_TEST_SUITE_P(
    ByField6, RevealLineTest,
    ::testing::Values(
        RevealCase{"LeadingBlank",
                   {" 2", "1"},
                   true,
                   {"こたえ1", "せいかいは  2 です", kClickNext},
                   false},
        RevealCase{
            "Hexadecimal", {"$3", "1"}, true, {"こたえ1", "せいかいは $3 です", kClickNext}, false},
        RevealCase{"Zero", {"0", "1"}, true, {"こたえ1", kClickNext}, true},
        RevealCase{"Negative", {"-1", "1"}, true, {"こたえ1", kClickNext}, true},
        RevealCase{"NormalMode", {" 2", "1"}, false, {"こたえ1", kClickNext}, true},
        RevealCase{"LastQuestion", {"2"}, true, {"こたえ1", "せいかいは 2 です", kEnd}, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The second half repeats the check on the last question, where the reveal ends the run instead of
// leaving it in Answered.
TEST_F(NavigationTest, RevealsStopTheCountdownAndSetItBackToFull) {
    start_with({"1", "1"});
    time_attack_on();
    play("P"); // presents question 1 again, with the countdown running
    ASSERT_TRUE(f().Timer1.enabled());
    driver.tick(f().Timer1, 3);
    ASSERT_EQ(p().countdown.SecondsLeft, 7);

    play("R");
    EXPECT_FALSE(f().Timer1.enabled());
    EXPECT_EQ(p().countdown.SecondsLeft, 10);
    EXPECT_TRUE(p().countdown.CountdownHeld);
    EXPECT_EQ(U(f().Button7.caption()), "7"); // the reveal leaves the caption alone

    play("R"); // question 2, the last
    ASSERT_TRUE(f().Timer1.enabled());
    driver.tick(f().Timer1, 4);
    play("R");
    EXPECT_EQ(p().run.Phase, RunPhase::Finished);
    EXPECT_FALSE(f().Timer1.enabled());
    EXPECT_EQ(p().countdown.SecondsLeft, 10);
    EXPECT_TRUE(p().countdown.CountdownHeld);
    EXPECT_THAT(errors(), IsEmpty());
}

// The reveal writes the answer and opens the viewer before it reads the file. A failure there
// skips the later steps: stopping the count, adding the prompt, and changing phase, number and
// caption.
TEST_F(NavigationTest, MissingAnswerAttachmentLeavesTheRevealHalfDone) {
    std::vector<Question> questions = numbered_questions({"1", "1"});
    questions[0].answer_attachment = "nai.bmp";
    start_with_set(questions);
    time_attack_on();
    play("P");

    for (int attempt = 1; attempt <= 2; ++attempt) {
        SCOPED_TRACE("attempt " + std::to_string(attempt));
        // Back from the answer viewer (the count starts again), two seconds pass.
        driver.activate(f());
        // Both passes end at 8 because the count is back at 10 before these two ticks.
        driver.tick(f().Timer1, 2);
        const auto trace = traced([&] { play("R"); });
        ASSERT_EQ(errors().size(), static_cast<std::size_t>(attempt));
        EXPECT_THAT(errors().back(), HasSubstr("nai.bmp"));
        EXPECT_THAT(trace, ::testing::Not(::testing::Contains("Form1.Timer1.Enabled")));
        // The error box is the last thing traced, so nothing is written to the window after the
        // failure.
        EXPECT_EQ(trace.back().rfind("ErrorBox ", 0), 0u);
        EXPECT_THAT(memo2(), ElementsAre("こたえ1"));
        EXPECT_TRUE(p().Form3->visible());
        EXPECT_TRUE(p().viewers.AnswerImageOpen);
        EXPECT_EQ(p().run.Phase, RunPhase::Asking);
        EXPECT_EQ(p().run.CurrentNo, 1);
        EXPECT_EQ(U(f().Button1.caption()), kSeeAnswer);
        EXPECT_TRUE(f().Timer1.enabled());
        EXPECT_EQ(p().countdown.SecondsLeft, 8);
        EXPECT_FALSE(p().countdown.CountdownHeld);
    }

    // The failed reveal does not block the run: next still counts from 1 and presents question 2.
    play("N");
    EXPECT_EQ(p().run.CurrentNo, 2);
    EXPECT_EQ(p().run.Phase, RunPhase::Asking);
    EXPECT_THAT(lines(f().Memo1), ElementsAre("もんだい2"));
    EXPECT_EQ(errors().size(), 2u);
}

TEST_F(NavigationTest, UnconvertibleField6FailsTheThreeChoiceRevealOnly) {
    start_with({"1", "x"});
    play("XN"); // presenting question 2 fails at its field 6 already
    ASSERT_THAT(errors(), ElementsAre("'x' は整数ではありません."));

    // Starts at 2 because the failed presentation has already left one error, so attempt equals
    // the expected total.
    for (int attempt = 2; attempt <= 3; ++attempt) {
        SCOPED_TRACE("reveal " + std::to_string(attempt - 1));
        play("R");
        ASSERT_EQ(errors().size(), static_cast<std::size_t>(attempt));
        EXPECT_EQ(errors().back(), "'x' は整数ではありません.");
        EXPECT_THAT(memo2(), ElementsAre("こたえ2"));
        EXPECT_EQ(p().run.CurrentNo, 2);
        EXPECT_EQ(p().run.Phase, RunPhase::Asking);
        // The conversion fails before the reveal is counted against the player.
        EXPECT_TRUE(p().run.AllCorrect);
    }

    // In normal mode field 6 is not looked at, and the run ends.
    play("XR");
    EXPECT_THAT(memo2(), ElementsAre("こたえ2", kEnd));
    EXPECT_EQ(p().run.Phase, RunPhase::Finished);
    EXPECT_EQ(errors().size(), 3u);
}

class InertTest : public NavigationTest, public ::testing::WithParamInterface<bool> {};

TEST_P(InertTest, ButtonsChangeNothingWithoutQuestions) {
    start();
    const bool after_refused_set = GetParam();
    // A set with a title line but no questions is refused with one error, and the run must stay as
    // inert as before any load.
    if (after_refused_set) {
        load(write_file("empty.txt", S("だい") + "\r\n"));
        ASSERT_EQ(errors().size(), 1u);
        EXPECT_THAT(errors().front(), HasSubstr("もんだいが ありません"));
        f().Memo2.set_font_color(toolkit::colors::navy); // so that a blue one would show
    }
    const auto before = memo2();
    // The second round presses each button again after the others, in case one of them left
    // something behind.
    const auto trace = traced([&] { play("RNPRNP"); });
    EXPECT_THAT(trace, IsEmpty());
    EXPECT_EQ(f().Memo2.font().color, toolkit::colors::navy);
    EXPECT_EQ(memo2(), before);
    EXPECT_EQ(p().run.CurrentNo, 0);
    EXPECT_EQ(p().run.Phase, RunPhase::Asking);
    EXPECT_EQ(errors().size(), after_refused_set ? 1u : 0u);
}

// Bool() runs the test with false and true; the names replace the bare index in the test output.
INSTANTIATE_TEST_SUITE_P(BeforeAnyQuestions, InertTest, ::testing::Bool(), [](const auto& info) {
    return std::string(info.param ? "AfterARefusedEmptySet" : "BeforeTheFirstLoad");
});

} // namespace
} // namespace soranika_test
