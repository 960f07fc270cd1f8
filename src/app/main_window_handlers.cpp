// The main window's own handlers: its creation, quit and help. Its sound player is shared by
// every feature and lives with the state (state::PlaySound).
#include "app/program.hpp"
#include "state/main_window.hpp"

namespace app {

using state::Texts;
using state::TForm1;

// Runs while Form1 is the only window made, so it must not touch the viewers or Form5, whose
// pointers are still null.
void FormCreate(state::Program& p) {
    TForm1& f = *p.Form1;
    const Texts& t = p.texts;
    p.quiz.QuestionTable.clear();
    p.quiz.QuestionCount = 0;
    p.run.CurrentNo = 0;
    p.run.CorrectChoice = 0;
    p.run.ThreeChoiceMode = false;
    p.run.Phase = state::RunPhase::Asking;
    p.run.AllCorrect = true;
    p.viewers = {};
    f.Button6.set_caption({});
    f.Button6.set_show_hint(false);
    p.quiz.QuizLoaded = false;
    p.countdown.TimeAttackOn = false;
    p.countdown.SecondsPerQuestion = 10;
    // Copied from the line above, so the countdown starts full at 10.
    p.countdown.SecondsLeft = p.countdown.SecondsPerQuestion;
    p.countdown.TimeAttackCaption = t.time_attack;
    f.Edit1.set_text(t.title_box_start);
    f.Edit2.set_text({});
    f.Edit3.set_text({});
    f.Button7.set_caption(p.countdown.TimeAttackCaption);
    p.countdown.CountdownHeld = true;
    f.Memo1.set_text(t.question_box_start);
    // Must follow set_text, which replaces the whole text; this appends a second line.
    f.Memo1.add_line(t.question_box_start2);
    f.Memo2.set_text(t.answer_box_start);
    f.Memo3.set_text(t.choice_box_start);
    p.StartFolder = f.DirectoryListBox1.directory() + "/";
    // A picture that cannot be loaded throws out of this handler: start-up continues, but the
    // hints and the timer stop below are skipped, while the state set above stands.
    f.Image1.load_from_file(p.media_path("mascot.bmp"));
    p.app.set_hints({.enabled = true, .color = toolkit::colors::aqua, .pause_ms = 100});
    f.Button6.set_hint(t.show_again_hint);
    f.BitBtn1.set_hint(t.help_hint);
    f.Timer1.set_enabled(false);
    f.Button7.set_hint(t.time_attack_hint);
}

void Button3Click(state::Program& p) {
    p.Form1->close();
}

void BitBtn1Click(state::Program& p) {
    // Replaces the Soranika.hlp name given at start-up, so it has to come before the Contents
    // command.
    p.app.set_help_file(p.media_path("soranika.HLP"));
    p.app.help_command(toolkit::HelpCommand::Contents);
}

} // namespace app
