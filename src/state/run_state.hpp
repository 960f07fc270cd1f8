#pragma once
// What a run through a question set keeps between handlers: where it stands and the countdown.
#include "text/sjis.hpp"

namespace state {

enum class RunPhase : int { Asking = 0, Answered = -1, Finished = 1 };

struct RunState {
    int CurrentNo = 0;
    int CorrectChoice = 0;
    bool ThreeChoiceMode = false;
    bool AllCorrect = true;
    RunPhase Phase = RunPhase::Asking;
};

struct Countdown {
    bool TimeAttackOn = false;
    int SecondsPerQuestion = 10;
    int SecondsLeft = 10;
    text::Sjis TimeAttackCaption;
    bool CountdownHeld = true; // no question waits for an answer
};

} // namespace state
