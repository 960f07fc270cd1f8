// What a failing step of three-choice mode leaves: an unconvertible field 6, missing media files
// of the start folder and a missing answer attachment.
#include <filesystem>

#include "run_script.hpp"

namespace soranika_test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// The tests using this base let the questions load first and break a step afterwards, or plant a
// bad field or attachment name in the set. The size of errors() then shows how often a step
// failed, and the form and run state show which steps came before it.
class JudgingFailureTest : public RunTest {
protected:
    // Call it after the start, when the folder is in place. remove returns false for a file that
    // does not exist, so a misspelt name fails the test instead of leaving the media intact. The
    // assertion returns from this helper only; the calling test goes on.
    void remove_media(const std::string& name) {
        ASSERT_TRUE(std::filesystem::remove(start_dir() / name)) << name;
    }
};

// Checking the box first marks it and sets the text colour, then fails on converting field 6. The
// box therefore ends up checked while the mode is off, and the choices on screen stay as they
// were.
TEST_F(JudgingFailureTest, UnconvertibleField6WhenCheckedLeavesTheModeOff) {
    start_with({"1", "x"});
    play("XX"); // leaves choices 2 and 3 of question 1 on screen
    play("N");  // presenting question 2 fails at its field 6 already
    ASSERT_EQ(errors().size(), 1u);
    const auto shown = choices();
    // Unchecking blanked choice 1, and the failed question 2 wrote no choices of its own, so these
    // are still the texts of question 1.
    ASSERT_THAT(shown, ElementsAre("", "えらび1の2", "えらび1の3"));

    const auto trace = traced([&] { play("X"); });
    EXPECT_THAT(trace, ElementsAre("Form1.CheckBox1.Checked", "Form1.Memo2.FontColor",
                                   "ErrorBox " + S("'x' は整数ではありません")));
    EXPECT_TRUE(f().CheckBox1.checked());
    EXPECT_FALSE(p().run.ThreeChoiceMode);
    EXPECT_EQ(choices(), shown);
}

// The message and the loss of AllCorrect come before the picture, the sound after it. A missing
// picture therefore leaves the mascot as it was and no file in the player, but the click still
// counts as wrong.
TEST_F(JudgingFailureTest, MissingWrongPictureComesAfterTheMessage) {
    start_with({"2"});
    remove_media("batu1.bmp");
    play("X");
    const auto mascot = f().Image1.picture();
    play("1");
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_THAT(errors().front(), HasSubstr("batu1.bmp"));
    EXPECT_THAT(memo2(), ElementsAre(kWrong, " ", kClickChoice));
    EXPECT_FALSE(p().run.AllCorrect);
    EXPECT_EQ(f().Image1.picture(), mascot);
    EXPECT_TRUE(f().MediaPlayer1.file_name().empty()); // no sound
}

TEST_F(JudgingFailureTest, MissingWrongSoundComesAfterThePicture) {
    start_with({"2"});
    remove_media("batu1.wav");
    play("X");
    const auto trace = traced([&] { play("3"); });
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_THAT(errors().front(), HasSubstr("batu1.wav"));
    // Guards the index below: the size is unsigned, so with a single entry the subtraction would
    // wrap round.
    ASSERT_GE(trace.size(), 2u);
    // The last entry is the error box, so the one before it is the last step that worked.
    EXPECT_EQ(trace[trace.size() - 2], "Form1.Image1.Picture");
    EXPECT_TRUE(shows("batu1.bmp"));
    EXPECT_FALSE(p().run.AllCorrect);
}

// The attachment is loaded after the answer text is shown and the viewer is opened, but before
// CurrentNo moves on. The run thus stays Asking on question 1, and a second click goes through the
// same steps to the same error.
TEST_F(JudgingFailureTest, MissingAnswerAttachmentOnARightClickFailsTheSameWayAgain) {
    std::vector<Question> questions = numbered_questions({"1", "1"});
    questions[0].answer_attachment = "nai.bmp";
    start_with_set(questions);
    time_attack_on();
    play("PX");
    const auto mascot = f().Image1.picture();
    for (int attempt = 1; attempt <= 2; ++attempt) {
        SCOPED_TRACE("click " + std::to_string(attempt));
        play("1");
        ASSERT_EQ(errors().size(), static_cast<std::size_t>(attempt));
        EXPECT_THAT(errors().back(), HasSubstr("nai.bmp"));
        EXPECT_FALSE(f().Timer1.enabled());
        // The closing line is missing because it is written only after the attachment and the
        // right picture.
        EXPECT_THAT(memo2(), ElementsAre("こたえ1", kRight));
        EXPECT_EQ(f().Memo2.font().color, toolkit::colors::red);
        EXPECT_TRUE(p().Form3->visible());
        EXPECT_TRUE(p().viewers.AnswerImageOpen);
        EXPECT_EQ(p().run.CurrentNo, 1);
        EXPECT_EQ(p().run.Phase, RunPhase::Asking);
        EXPECT_EQ(f().Image1.picture(), mascot);
    }
}

// The media file to remove, and whether the click falls on the second of two questions or on the
// first.
struct RightMediaCase {
    const char* missing;
    bool on_last;
};

class RightMediaTest : public JudgingFailureTest,
                       public ::testing::WithParamInterface<RightMediaCase> {};

// CurrentNo moves on before the picture and sound are loaded, while the phase and the button
// caption change after them. If either file is missing, the two no longer agree: on the last of
// two questions CurrentNo becomes 3 and the run is still Asking.
TEST_P(RightMediaTest, LeavesCurrentNoAdvancedButTheRunAsking) {
    const RightMediaCase& c = GetParam();
    start_with({"1", "1"});
    remove_media(c.missing);
    // N goes on to question 2 without answering question 1.
    play(c.on_last ? "XN" : "X");
    const int asked = p().run.CurrentNo;
    const auto mascot = f().Image1.picture();
    play("1");
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_THAT(errors().front(), HasSubstr(c.missing));
    EXPECT_EQ(p().run.CurrentNo, asked + 1);
    EXPECT_EQ(p().run.Phase, RunPhase::Asking);
    EXPECT_EQ(U(f().Button1.caption()), kSeeAnswer);
    EXPECT_FALSE(p().countdown.CountdownHeld);
    EXPECT_THAT(memo2(), ElementsAre("こたえ" + std::to_string(asked), kRight));
    // The picture is loaded before the sound, so a missing sound finds the new picture already in
    // place, while a missing picture leaves the mascot.
    if (std::string(c.missing) == "maru1.wav")
        EXPECT_TRUE(shows("maru1.bmp"));
    else
        EXPECT_EQ(f().Image1.picture(), mascot);
}

INSTANTIATE_TEST_SUITE_P(
    PictureOrSound, RightMediaTest,
    ::testing::Values(RightMediaCase{"maru1.bmp", false}, RightMediaCase{"maru1.bmp", true},
                      RightMediaCase{"maru1.wav", false}, RightMediaCase{"maru1.wav", true}),
    [](const auto& info) {
        // "maru1." has six characters, so index 6 is the first letter of the extension: b for the
        // picture, w for the sound.
        return std::string(info.param.missing[6] == 'b' ? "Picture" : "Sound") +
               (info.param.on_last ? "OnTheLast" : "BeforeTheLast");
    });

// How many questions are loaded, and the gesture played after the failed click.
struct PastTheEndCase {
    int count;
    char gesture; // a right click or Button1
};

class PastTheEndTest : public JudgingFailureTest,
                       public ::testing::WithParamInterface<PastTheEndCase> {};

// A failed right picture on the last question leaves CurrentNo past the loaded questions; what
// follows only ends the run, and the table is never read beyond them.
TEST_P(PastTheEndTest, TheNextRightClickOrRevealEndsTheRun) {
    // Field 6 is "1" for all questions, so box 1 is right on the last one too.
    const PastTheEndCase& c = GetParam();
    start_with(std::vector<std::string>(static_cast<std::size_t>(c.count), "1"));
    remove_media("maru1.bmp");
    // One N fewer than there are questions reaches the last one: two questions give "XN1", 200
    // give 199 times N. The failed click then leaves CurrentNo at 3 or 201.
    play("X" + std::string(static_cast<std::size_t>(c.count - 1), 'N') + "1");
    ASSERT_EQ(errors().size(), 1u);
    ASSERT_EQ(p().run.CurrentNo, c.count + 1);

    play(std::string(1, c.gesture));
    const std::string last = "こたえ" + std::to_string(c.count);
    EXPECT_THAT(memo2(), ElementsAre(last, kRight, kAllCorrectEnd));
    EXPECT_EQ(f().Memo2.font().color, toolkit::colors::red);
    EXPECT_EQ(p().run.CurrentNo, c.count);
    EXPECT_EQ(p().run.Phase, RunPhase::Finished);
    EXPECT_EQ(U(f().Button1.caption()), kStartAgain);
    // The picture is still missing, so an unchanged count shows that ending the run this way does
    // not load it again.
    EXPECT_EQ(errors().size(), 1u);

    play("R");
    EXPECT_EQ(p().run.CurrentNo, 1);
    EXPECT_EQ(p().run.Phase, RunPhase::Asking);
    EXPECT_THAT(lines(f().Memo1), ElementsAre("もんだい1"));
    EXPECT_EQ(errors().size(), 1u);
}

// A right click after the run's end shows the last answer again; when its picture fails, that
// too leaves CurrentNo past the loaded questions, and what follows only ends the run again.
class PastTheEndAfterTheEndTest : public JudgingFailureTest,
                                  public ::testing::WithParamInterface<const char*> {};

// XN1 finishes the run on question 2 while the picture still exists. The repeated right click then
// fails and moves CurrentNo from 2 to 3, and the next gesture must bring it back to 2 without a
// second error.
TEST_P(PastTheEndAfterTheEndTest, TheNextClickOrTheBoxEndsTheRunOnTheLastQuestion) {
    start_with({"1", "1"});
    play("XN1");
    ASSERT_EQ(p().run.Phase, RunPhase::Finished);
    remove_media("maru1.bmp");
    play("1");
    ASSERT_EQ(errors().size(), 1u);
    ASSERT_EQ(p().run.CurrentNo, 3);

    play(GetParam());
    EXPECT_EQ(errors().size(), 1u);
    EXPECT_EQ(p().run.CurrentNo, 2);
    EXPECT_EQ(p().run.Phase, RunPhase::Finished);
    if (std::string(GetParam()) == "XX") // the box back on shows the last question's choices
        EXPECT_EQ(choices(), choices_of(2));
    else
        EXPECT_THAT(memo2(), ElementsAre("こたえ2", kRight, kAllCorrectEnd));
}

// "1" repeats the right click; "XX" switches the mode off and on again.
INSTANTIATE_TEST_SUITE_P(ClickOrBox, PastTheEndAfterTheEndTest, ::testing::Values("1", "XX"),
                         [](const auto& info) {
                             return std::string(info.param[0] == '1' ? "RightClick"
                                                                     : "BoxOffAndOn");
                         });

// Switching the mode off and on again works on the last question, as after any run's end.
TEST_F(JudgingFailureTest, TheBoxAfterARunPastItsEndWorksOnTheLastQuestion) {
    // Question 2 has field 6 "2", so CorrectChoice shows below that the choices come from the last
    // question and not from the first.
    start_with({"1", "2"});
    remove_media("maru1.wav");
    play("XN2");
    ASSERT_EQ(errors().size(), 1u);
    ASSERT_EQ(p().run.CurrentNo, 3);

    play("X");
    EXPECT_FALSE(f().CheckBox1.checked());
    EXPECT_FALSE(p().run.ThreeChoiceMode);
    // Unchecking normally leaves CurrentNo and the phase alone. Here CurrentNo is 3 of 2, so it
    // goes back to 2 and the run becomes Finished.
    EXPECT_EQ(p().run.CurrentNo, 2);
    EXPECT_EQ(p().run.Phase, RunPhase::Finished);
    play("X");
    EXPECT_THAT(errors(), ElementsAre(HasSubstr("maru1.wav")));
    EXPECT_TRUE(f().CheckBox1.checked());
    EXPECT_TRUE(p().run.ThreeChoiceMode);
    EXPECT_EQ(p().run.CorrectChoice, 2);
    EXPECT_EQ(choices(), choices_of(2));
    EXPECT_THAT(memo2(), ElementsAre(kClickChoice));
    // The caption offers the answer although the run is finished, just as when the box is checked
    // after an ordinary end.
    EXPECT_EQ(U(f().Button1.caption()), kSeeAnswer);

    play("R"); // the run had ended: the button starts again
    EXPECT_EQ(p().run.CurrentNo, 1);
    EXPECT_EQ(choices(), choices_of(1));
    EXPECT_EQ(errors().size(), 1u);
}

// Both gestures run against a short set and a long one, so the return from beyond the last
// question is checked at 3 of 2 and at 201 of 200.
INSTANTIATE_TEST_SUITE_P(ClickOrReveal, PastTheEndTest,
                         ::testing::Values(PastTheEndCase{2, '1'}, PastTheEndCase{2, 'R'},
                                           PastTheEndCase{200, '1'}, PastTheEndCase{200, 'R'}),
                         [](const auto& info) {
                             // Gives names such as "Of2RightClick" and "Of200Button1".
                             return "Of" + std::to_string(info.param.count) +
                                    (info.param.gesture == 'R' ? "Button1" : "RightClick");
                         });

} // namespace
} // namespace soranika_test
