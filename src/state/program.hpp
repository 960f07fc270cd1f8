#pragma once
// The program's state: the application, the six windows and every program-wide variable, and
// the one operation every feature shares on it, playing a sound of the start folder. It makes
// no window and wires no handler: app::Program builds on it and runs the start-up sequence.
// The handlers of questions/ and run/ take it; nothing here names them.
#include <memory>
#include <string>

#include "questions/question_set.hpp"
#include "state/run_state.hpp"
#include "state/texts.hpp"
#include "state/viewer_flags.hpp"
#include "toolkit/application.hpp"

namespace state {

class TForm1;
class Tsoranika2;
class TForm2;
class Tform3;
class TForm4;
class TForm5;

class Program {
public:
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    toolkit::Application app;
    const Texts texts;

    questions::QuestionSet quiz;
    RunState run;
    ViewerFlags viewers;
    Countdown countdown;
    std::string StartFolder; // native, ending in "/"

    std::unique_ptr<TForm1> Form1;         // the main window
    std::unique_ptr<Tsoranika2> soranika2; // the question's picture
    std::unique_ptr<TForm2> Form2;         // the question's text document
    std::unique_ptr<Tform3> Form3;         // the answer's picture
    std::unique_ptr<TForm4> Form4;         // the answer's text document
    std::unique_ptr<TForm5> Form5;         // the time-attack settings

    // A media file of the start folder: StartFolder + name.
    std::string media_path(const char* name) const { return StartFolder + name; }

protected:
    // Only the application: the windows come one by one in the start-up sequence.
    explicit Program(toolkit::Platform& platform);
    ~Program();
};

// Plays a sound file of the start folder on the main window's hidden media player.
void PlaySound(Program& p, const char* file_name);

} // namespace state
