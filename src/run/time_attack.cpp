// The time attack: the countdown on Button7, its run-out, the main window's activation, and
// the settings window's handlers.
#include <limits>

#include "run/run.hpp"
#include "state/main_window.hpp"
#include "state/program.hpp"
#include "state/settings_window.hpp"
#include "state/viewer_windows.hpp"

namespace run {

void ShowCount(Program& p) {
    p.countdown.TimeAttackCaption = std::to_string(p.countdown.SecondsLeft);
    p.Form1->Button7.set_caption(p.countdown.TimeAttackCaption);
}

void ShowLabel(Program& p) {
    p.countdown.TimeAttackCaption = p.texts.time_attack;
    p.Form1->Button7.set_caption(p.countdown.TimeAttackCaption);
}

namespace {

void stop_countdown(Program& p) {
    p.Form1->Timer1.set_enabled(false);
    p.countdown.SecondsLeft = p.countdown.SecondsPerQuestion;
}

// What Button1 would do, done by the clock.
void run_out(Program& p) {
    BlueAnswerBox(p);
    p.soranika2->close();
    p.Form2->close();
    if (p.run.Phase == RunPhase::Finished) p.run.CurrentNo = 1;
    if (p.run.Phase == RunPhase::Asking)
        TimerReveal(p);
    else
        PresentForTimer1(p);
}

} // namespace

void Timer1Timer(Program& p) {
    // The seconds box can keep the smallest integer: the count stays there and runs out, as
    // every count that starts below 1 does, instead of wrapping round to a count of decades.
    if (p.countdown.SecondsLeft > std::numeric_limits<int>::min()) --p.countdown.SecondsLeft;
    ShowCount(p);
    if (p.countdown.SecondsLeft > 0) return;
    if (p.quiz.usable()) {
        try {
            run_out(p);
        } catch (...) {
            // Stop before the error box shows, so that one failure gives one box instead of a
            // new one every second.
            stop_countdown(p);
            throw;
        }
    }
    stop_countdown(p);
}

void Button7Click(Program& p) {
    p.Form5->show();
    if (!p.countdown.TimeAttackOn) p.Form1->Timer1.set_enabled(false);
    if (p.run.CurrentNo <= p.quiz.QuestionCount && p.countdown.TimeAttackOn &&
        !p.countdown.CountdownHeld) {
        p.Form1->Timer1.set_enabled(true);
        ShowCount(p);
    }
    p.countdown.SecondsLeft = p.countdown.SecondsPerQuestion;
}

void FormActivate(Program& p) {
    if (p.countdown.TimeAttackOn && p.run.CurrentNo > 0 && !p.countdown.CountdownHeld) {
        p.countdown.SecondsLeft = p.countdown.SecondsPerQuestion;
        ShowCount(p);
        p.Form1->Timer1.set_enabled(true);
    } else {
        p.Form1->Timer1.set_enabled(false);
        ShowLabel(p);
    }
}

void Form5FormCreate(Program& p) {
    if (p.Form5->RadioGroup1.item_index() == 1) {
        p.countdown.TimeAttackOn = true;
        p.countdown.SecondsPerQuestion = p.Form5->SpinEdit1.value();
    } else {
        p.countdown.TimeAttackOn = false;
    }
    p.countdown.SecondsLeft = p.countdown.SecondsPerQuestion;
}

void Form5Button1Click(Program& p) {
    if (p.Form5->RadioGroup1.item_index() == 1) {
        p.countdown.TimeAttackOn = true;
        p.countdown.SecondsLeft = p.countdown.SecondsPerQuestion;
    } else {
        p.countdown.TimeAttackOn = false;
    }
    p.Form5->close();
}

void SpinEdit1Change(Program& p) {
    p.countdown.SecondsPerQuestion = p.Form5->SpinEdit1.value();
    p.countdown.SecondsLeft = p.countdown.SecondsPerQuestion;
}

} // namespace run
