// The start-up sequence: the windows made in order, each control wired to its handler in
// questions/, run/ or the main window's own, and the creation handlers run as each window comes.
#include "app/program.hpp"

#include "questions/questions.hpp"
#include "run/run.hpp"
#include "state/main_window.hpp"
#include "state/settings_window.hpp"
#include "state/viewer_windows.hpp"

namespace app {

namespace {

void wire_main_window(Program& p) {
    state::TForm1& f = *p.Form1;
    f.on_activate = [&p] { run::FormActivate(p); };
    f.Button1.on_click = [&p] { run::Button1Click(p); };
    f.Button2.on_click = [&p] { run::Button2Click(p); };
    f.Button3.on_click = [&p] { Button3Click(p); };
    f.Button4.on_click = [&p] { questions::Button4Click(p, run::PresentAfterLoad); };
    f.Button5.on_click = [&p] { run::Button5Click(p); };
    f.Button6.on_click = [&p] { questions::Button6Click(p); };
    f.Button7.on_click = [&p] { run::Button7Click(p); };
    f.BitBtn1.on_click = [&p] { BitBtn1Click(p); };
    f.CheckBox1.on_click = [&p] { run::CheckBox1Click(p); };
    f.Memo3.on_click = [&p] { run::Memo3Click(p); };
    f.Memo4.on_click = [&p] { run::Memo4Click(p); };
    f.Memo5.on_click = [&p] { run::Memo5Click(p); };
    f.Timer1.on_timer = [&p] { run::Timer1Timer(p); };
}

void wire_viewers(Program& p) {
    p.soranika2->Button1.on_click = [&p] { questions::HideViewer(*p.soranika2); };
    p.Form2->Button1.on_click = [&p] { questions::HideViewer(*p.Form2); };
    p.Form3->Button1.on_click = [&p] { questions::HideViewer(*p.Form3); };
    p.Form4->Button1.on_click = [&p] { questions::HideViewer(*p.Form4); };
}

void wire_settings_window(Program& p) {
    state::TForm5& f = *p.Form5;
    f.RadioGroup1.on_click = [&p] { run::Form5FormCreate(p); };
    f.SpinEdit1.on_change = [&p] { run::SpinEdit1Change(p); };
    f.Button1.on_click = [&p] { run::Form5Button1Click(p); };
}

} // namespace

Program::Program(toolkit::Platform& platform) : state::Program(platform) {
    app.set_title(texts.title);
    app.set_help_file("Soranika.hlp");

    // The main window first: its creation handler runs before any other window exists, and
    // an error there is shown while the rest of the start-up goes on.
    Form1 = std::make_unique<state::TForm1>(app);
    wire_main_window(*this);
    app.dispatch([this] { FormCreate(*this); });

    soranika2 = std::make_unique<state::Tsoranika2>(app);
    app.dispatch([this] { questions::Tsoranika2FormCreate(*this); });
    Form2 = std::make_unique<state::TForm2>(app);
    Form3 = std::make_unique<state::Tform3>(app);
    Form4 = std::make_unique<state::TForm4>(app);
    wire_viewers(*this);

    Form5 = std::make_unique<state::TForm5>(app);
    wire_settings_window(*this);
    app.dispatch([this] { run::Form5FormCreate(*this); });
}

} // namespace app
