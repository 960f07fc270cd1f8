#pragma once
// The one program object: the application, the six windows and every program-wide variable.
// A test creates a fresh one on the headless driver; the real program creates one on Qt.
// Handlers are free functions of their subsystem that take it.
#include <memory>
#include <string>

#include "app/texts.hpp"
#include "questions/question_set.hpp"
#include "toolkit/application.hpp"

namespace questions {
class Tsoranika2;
class TForm2;
class Tform3;
class TForm4;
} // namespace questions

namespace run {
class TForm5;

enum class RunPhase : int { Asking = 0, Answered = -1, Finished = 1 };

struct RunState {
    int CurrentNo = 0;
    int CorrectChoice = 0;
    bool ThreeChoiceMode = false;
    bool AllCorrect = true;
    RunPhase Phase = RunPhase::Asking;
};

// True while a viewer holds the current question's or answer's attachment; hiding a viewer
// never clears its flag.
struct ViewerFlags {
    bool QuestionImageOpen = false;
    bool QuestionTextOpen = false;
    bool AnswerImageOpen = false;
    bool AnswerTextOpen = false;
};

struct Countdown {
    bool TimeAttackOn = false;
    int SecondsPerQuestion = 10;
    int SecondsLeft = 10;
    text::Sjis TimeAttackCaption;
    bool CountdownHeld = true; // no question waits for an answer
};
} // namespace run

namespace app {

class TForm1;

class Program {
public:
    // Runs the start-up sequence up to the event loop: title, help file, the windows in
    // order (the main window's creation handler runs while it is created).
    explicit Program(toolkit::Platform& platform);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    toolkit::Application app;
    const Texts texts;

    questions::QuestionSet quiz;
    run::RunState run;
    run::ViewerFlags viewers;
    run::Countdown countdown;
    std::string StartFolder; // native, ending in "/"

    std::unique_ptr<TForm1> Form1;
    std::unique_ptr<questions::Tsoranika2> soranika2;
    std::unique_ptr<questions::TForm2> Form2;
    std::unique_ptr<questions::Tform3> Form3;
    std::unique_ptr<questions::TForm4> Form4;
    std::unique_ptr<run::TForm5> Form5;

    // A media file of the start folder: StartFolder + name.
    std::string media_path(const char* name) const { return StartFolder + name; }
};

// The main window's own handlers.
void FormCreate(Program& p);
void Button3Click(Program& p);
void BitBtn1Click(Program& p);
void PlaySound(Program& p, const char* file_name);

} // namespace app
