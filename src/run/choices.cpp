// Three-choice mode: switching it with the check box, and judging a click on a choice box.
#include "questions/questions.hpp"
#include "run/run.hpp"
#include "state/main_window.hpp"
#include "state/program.hpp"

namespace run {

using questions::Field;

void CheckBox1Click(Program& p) {
    state::TForm1& f = *p.Form1;
    if (!p.quiz.usable()) return;
    f.Memo2.set_font_color(toolkit::colors::blue);
    // The run has ended already: end it, so that the box works on the last question as it
    // does after any run's end, and never on a row past the loaded ones.
    if (PastTheLastQuestion(p)) FinishQuiz(p);
    if (f.CheckBox1.checked()) {
        PresentForCheckBox1(p);
    } else {
        p.run.ThreeChoiceMode = false;
        f.Memo2.set_text(p.texts.think_first);
        f.Memo3.set_text({});
    }
    p.countdown.CountdownHeld = false;
    if (p.countdown.TimeAttackOn) {
        f.Timer1.set_enabled(true);
        ShowCount(p);
    }
}

void JudgeChoice(Program& p, int choice) {
    state::TForm1& f = *p.Form1;
    if (!p.quiz.usable() || p.run.Phase == RunPhase::Answered) return;
    const bool wrong = p.run.CorrectChoice != 0 && p.run.CorrectChoice != choice;
    if (p.run.ThreeChoiceMode && !wrong && PastTheLastQuestion(p)) {
        // The answer is on screen already, in the colour its judging gave it: the click only
        // ends the run.
        FinishQuiz(p);
        return;
    }
    f.Memo2.set_font_color(toolkit::colors::blue);
    if (!p.run.ThreeChoiceMode) return;

    if (wrong) {
        p.run.AllCorrect = false;
        f.Memo2.set_text(p.texts.wrong);
        f.Memo2.add_line(" ");
        f.Memo2.add_line(p.texts.click_a_choice);
        f.Image1.load_from_file(p.media_path("batu1.bmp"));
        state::PlaySound(p, "batu1.wav");
        return;
    }

    const bool right = p.run.CorrectChoice == choice;
    f.Timer1.set_enabled(false);
    if (right) f.Memo2.set_font_color(toolkit::colors::red);
    f.Memo2.set_text(p.quiz.field(p.run.CurrentNo, Field::AnswerText));
    if (right) f.Memo2.add_line(p.texts.right);
    questions::ShowAnswerAttachment(p);
    ++p.run.CurrentNo;
    if (right) {
        f.Image1.load_from_file(p.media_path("maru1.bmp"));
        state::PlaySound(p, "maru1.wav");
    }
    if (p.run.CurrentNo > p.quiz.QuestionCount) {
        FinishQuiz(p);
        return;
    }
    AwaitNextQuestion(p);
}

} // namespace run
