#pragma once
// The handlers and operations of a run through a question set: presenting a question in each
// caller's variant, revealing answers, moving on and back, three-choice judging, time attack.
#include "state/run_state.hpp"

namespace state {
class Program;
}

namespace run {

using state::Program;
using state::RunPhase;

// Presenting a question: one variant per caller, each with its own order of steps.
void ShowChoices(Program& p);
void PresentAfterLoad(Program& p);
void PresentForButton1(Program& p);
void PresentForButton5(Program& p);
void PresentForButton2(Program& p);
void PresentForCheckBox1(Program& p); // the box has just become checked
void PresentForTimer1(Program& p);    // after the count ran out, from the viewers' closing on

// Reveal, navigation and the end of a run.
void Button1Click(Program& p); // 「せいかいを見る」: reveal, or the next question once answered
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
void Button5Click(Program& p); // 「つぎをやる」: the next question
void Button2Click(Program& p); // 「まえにもどる」: the previous question

// Three-choice mode.
void CheckBox1Click(Program& p);          // 「３たくでやる」 ticked or cleared
void JudgeChoice(Program& p, int choice); // a click on choice 1, 2 or 3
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
void ShowCount(Program& p);    // the seconds left on Button7
void ShowLabel(Program& p);    // 「ﾀｲﾑｱﾀｯｸ」 on Button7
void Timer1Timer(Program& p);  // one second of the countdown; the reveal when it runs out
void Button7Click(Program& p); // 「ﾀｲﾑｱﾀｯｸ」: opens the settings window
void FormActivate(Program& p); // the main window activated: the countdown starts again or stops
// The settings window's creation, and its radio group: the time attack on or off.
void Form5FormCreate(Program& p);
void Form5Button1Click(Program& p); // the settings' 「もどる」: takes the choice, closes
void SpinEdit1Change(Program& p);   // the seconds per question changed

} // namespace run
