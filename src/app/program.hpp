#pragma once
// The one program object: the application, the six windows and every program-wide variable.
// A test creates a fresh one on the headless driver; the real program creates one on Qt.
// Handlers are free functions of their subsystem that take it.
#include <memory>
#include <string>

#include "app/texts.hpp"
#include "questions/question_set.hpp"
#include "questions/viewer_flags.hpp"
#include "run/state.hpp"
#include "toolkit/application.hpp"

namespace questions {
class Tsoranika2;
class TForm2;
class Tform3;
class TForm4;
} // namespace questions

namespace run {
class TForm5;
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
    questions::ViewerFlags viewers;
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
