#pragma once
// The handlers and operations of a run through a question set: presenting a question in each
// caller's variant, revealing answers, moving on and back, three-choice judging, time attack.
namespace app {
class Program;
}

namespace run {

using app::Program;

// Presenting a question: one variant per caller, each with its own order of steps.
void ShowChoices(Program& p);
void PresentAfterLoad(Program& p);
void PresentForButton1(Program& p);
void PresentForButton5(Program& p);
void PresentForButton2(Program& p);
void PresentForCheckBox1(Program& p); // the box has just become checked
void PresentForTimer1(Program& p);    // after the count ran out, from the viewers' closing on

// Reveal, navigation and the end of a run.
void Button1Click(Program& p);
void RevealAnswer(Program& p);
void TimerReveal(Program& p); // the reveal when the count runs out
void FinishQuiz(Program& p);
// After an answer that is not the last: the next-question line, Answered, "つぎをやる", held.
void AwaitNextQuestion(Program& p);
// A right choice whose picture or sound failed on the last question leaves CurrentNo past the
// loaded questions while the run is still asking, or still finished when the click came after
// the run's end: that run has ended, only FinishQuiz is left.
bool PastTheLastQuestion(const Program& p);
// The blue of the answer box that the run's handlers begin with.
void BlueAnswerBox(Program& p);
// A right choice whose picture or sound failed on the last question leaves CurrentNo past the
// loaded questions while the run is still asking, or still finished when the click came after
// the run's end: that run has ended, only FinishQuiz is left.
bool PastTheLastQuestion(const Program& p);
void Button5Click(Program& p);
void Button2Click(Program& p);

// Three-choice mode.
void CheckBox1Click(Program& p);
void JudgeChoice(Program& p, int choice);
inline void Memo3Click(Program& p) {
    JudgeChoice(p, 1);
}
inline void Memo4Click(Program& p) {
    JudgeChoice(p, 2);
}
inline void Memo5Click(Program& p) {
    JudgeChoice(p, 3);
}

// Time attack.
void ShowCount(Program& p);
void ShowLabel(Program& p);
void Timer1Timer(Program& p);
void Button7Click(Program& p);
void FormActivate(Program& p);
void Form5FormCreate(Program& p); // also the radio group's handler
void Form5Button1Click(Program& p);
void SpinEdit1Change(Program& p);

} // namespace run
