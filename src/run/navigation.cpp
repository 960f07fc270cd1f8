// The reveal button, next and previous, and the end of a run.
#include "questions/questions.hpp"
#include "run/run.hpp"
#include "state/main_window.hpp"
#include "state/program.hpp"
#include "toolkit/error.hpp"

namespace run {

namespace {

using questions::Field;

// Shared by the reveal button and the count running out; the timer's reveal plays the chime
// and leaves stopping the timer to the end of its handler.
void reveal(Program& p, bool by_timer) {
    state::TForm1& f = *p.Form1;
    // That run has ended, there is no answer left to show.
    if (PastTheLastQuestion(p)) {
        FinishQuiz(p);
        return;
    }
    const int row = p.run.CurrentNo;
    f.Memo2.set_text(p.quiz.field(row, Field::AnswerText));
    questions::ShowAnswerAttachment(p);
    if (p.run.ThreeChoiceMode) {
        const text::Sjis& stored = p.quiz.field(row, Field::CorrectChoiceField);
        if (toolkit::StrToInt(stored) > 0) {
            f.Memo2.add_line(p.texts.correct_is + stored + p.texts.desu);
            p.run.AllCorrect = false;
            if (by_timer) state::PlaySound(p, "chime.wav");
        }
    }
    if (!by_timer) {
        f.Timer1.set_enabled(false);
        p.countdown.SecondsLeft = p.countdown.SecondsPerQuestion;
    }
    ++p.run.CurrentNo;
    if (p.run.CurrentNo > p.quiz.QuestionCount) {
        FinishQuiz(p);
        return;
    }
    AwaitNextQuestion(p);
}

// The prologue of the run's buttons: inert until a set with questions is loaded.
bool begin_run_handler(Program& p) {
    if (!p.quiz.usable()) return false;
    BlueAnswerBox(p);
    return true;
}

} // namespace

bool PastTheLastQuestion(const Program& p) {
    return p.run.Phase != RunPhase::Answered && p.run.CurrentNo > p.quiz.QuestionCount;
}

void BlueAnswerBox(Program& p) {
    // A run that has ended already only gets its end line: the right answer stays red under
    // it, as it would had the run ended normally.
    if (!PastTheLastQuestion(p)) p.Form1->Memo2.set_font_color(toolkit::colors::blue);
}

void RevealAnswer(Program& p) {
    reveal(p, false);
}

void TimerReveal(Program& p) {
    reveal(p, true);
}

void AwaitNextQuestion(Program& p) {
    p.Form1->Memo2.add_line(p.texts.click_next);
    p.run.Phase = RunPhase::Answered;
    p.Form1->Button1.set_caption(p.texts.next);
    p.countdown.CountdownHeld = true;
}

void FinishQuiz(Program& p) {
    state::TForm1& f = *p.Form1;
    f.Timer1.set_enabled(false);
    f.Memo2.add_line(p.run.ThreeChoiceMode && p.run.AllCorrect ? p.texts.all_correct_end
                                                               : p.texts.end);
    p.run.CurrentNo = p.quiz.QuestionCount;
    p.run.Phase = RunPhase::Finished;
    p.run.AllCorrect = true;
    f.Button1.set_caption(p.texts.start_again);
    p.countdown.CountdownHeld = true;
}

void Button1Click(Program& p) {
    if (!begin_run_handler(p)) return;
    if (p.run.Phase == RunPhase::Asking)
        RevealAnswer(p);
    else
        PresentForButton1(p);
}

void Button5Click(Program& p) {
    if (!begin_run_handler(p)) return;
    PresentForButton5(p);
}

void Button2Click(Program& p) {
    if (!begin_run_handler(p)) return;
    PresentForButton2(p);
}

} // namespace run
