// Putting question CurrentNo on screen. Each caller has its own variant: the same steps in
// its own order, because a failing step leaves exactly the earlier ones done.
#include "questions/questions.hpp"
#include "run/run.hpp"
#include "state/main_window.hpp"
#include "state/program.hpp"
#include "state/viewer_windows.hpp"
#include "toolkit/error.hpp"

#include <algorithm>
#include <initializer_list>

namespace run {

namespace {

using questions::Field;

// The steps every variant is made of. They are numbered S1 to S13 in the order that puts a whole
// question on screen, as the program's behaviour is written down step by step, and each
// variant below names them by these numbers in its own order: S1 the number, S2 the question,
// S3 the viewer flags, S4 the show-again button, S5 the question's attachment, S6 emptying
// choice boxes, S7 the choices or the think-first line, S8 the correct choice, S9 the reveal
// button, S10 the mascot, S11 the phase, S12 releasing the countdown, S13 restarting it.
struct Steps {
    Program& p;
    state::TForm1& f;
    explicit Steps(Program& program) : p(program), f(*program.Form1) {}

    const text::Sjis& field(Field which) const { return p.quiz.field(p.run.CurrentNo, which); }

    void S1_number() { f.Edit3.set_text(std::to_string(p.run.CurrentNo)); }
    void S2_question() { f.Memo1.set_text(field(Field::QuestionText)); }
    void S3_all_flags() { p.viewers = {}; }
    void S3_question_flags() {
        p.viewers.QuestionTextOpen = false;
        p.viewers.QuestionImageOpen = false;
    }
    void S4_button6() {
        f.Button6.set_caption({});
        f.Button6.set_show_hint(false);
    }
    void S5_attachment() { questions::ShowQuestionAttachment(p); }
    void S6_clear(std::initializer_list<toolkit::Memo*> boxes) {
        for (toolkit::Memo* box : boxes) box->set_text({});
    }
    void S6_clear_all_choices() { S6_clear({&f.Memo3, &f.Memo4, &f.Memo5}); }
    void S7_choices() { ShowChoices(p); }
    void S8_correct_choice() {
        p.run.CorrectChoice = toolkit::StrToInt(field(Field::CorrectChoiceField));
    }
    void S9_button() { f.Button1.set_caption(p.texts.see_answer); }
    void S10_mascot() { f.Image1.load_from_file(p.media_path("mascot.bmp")); }
    void S11_phase() { p.run.Phase = RunPhase::Asking; }
    void S12_hold() { p.countdown.CountdownHeld = false; }
    // S1 to S9 with every flag and every choice box cleared: the order that the reveal
    // button's and the count's variants share.
    void S1_to_S9_whole_question() {
        S1_number();
        S2_question();
        S3_all_flags();
        S4_button6();
        S5_attachment();
        S6_clear_all_choices();
        S7_choices();
        S8_correct_choice();
        S9_button();
    }
    void S13_countdown(bool restart_from_full) {
        if (!p.countdown.TimeAttackOn) return;
        f.Timer1.set_enabled(true);
        if (restart_from_full) p.countdown.SecondsLeft = p.countdown.SecondsPerQuestion;
        ShowCount(p);
    }
};

void fill_choices(Program& p) {
    p.Form1->Memo3.set_text(p.quiz.field(p.run.CurrentNo, Field::Choice1));
    p.Form1->Memo4.set_text(p.quiz.field(p.run.CurrentNo, Field::Choice2));
    p.Form1->Memo5.set_text(p.quiz.field(p.run.CurrentNo, Field::Choice3));
}

// Next and previous share every step after the move.
void present_moved(Steps& s) {
    s.S11_phase();
    s.S1_number();
    s.S2_question();
    s.S3_all_flags();
    s.S4_button6();
    s.S5_attachment();
    s.S6_clear({&s.f.Memo3});
    if (s.p.run.ThreeChoiceMode) {
        s.f.Memo2.set_text(s.p.texts.click_a_choice);
        s.S6_clear({&s.f.Memo4, &s.f.Memo5});
        fill_choices(s.p);
    } else {
        s.S7_choices();
    }
    s.S8_correct_choice();
    s.S9_button();
    s.S10_mascot();
    s.S12_hold();
    s.S13_countdown(true);
}

} // namespace

void ShowChoices(Program& p) {
    if (p.run.ThreeChoiceMode) {
        p.Form1->Memo2.set_text(p.texts.click_a_choice);
        fill_choices(p);
    } else {
        p.Form1->Memo2.set_text(p.texts.think_first);
    }
}

void PresentAfterLoad(Program& p) {
    Steps s(p);
    p.run.CurrentNo = 1;
    s.S11_phase();
    s.S1_number();
    s.S2_question();
    ShowLabel(p);
    s.S6_clear_all_choices();
    s.S9_button();
    s.S3_all_flags();
    s.S4_button6();
    s.S5_attachment();
    s.S7_choices();
    s.S8_correct_choice();
    s.S10_mascot();
    s.f.CheckBox1.set_checked_running_click(false);
    s.S12_hold();
    s.S13_countdown(false);
}

void PresentForButton1(Program& p) {
    Steps s(p);
    if (p.run.Phase == RunPhase::Finished) p.run.CurrentNo = 1;
    s.S1_to_S9_whole_question();
    s.S12_hold();
    s.S11_phase();
    p.countdown.SecondsLeft = p.countdown.SecondsPerQuestion;
    s.S13_countdown(false);
    s.S10_mascot();
    // The viewer the new question uses stays on screen; the other one goes.
    if (!p.viewers.QuestionImageOpen) p.soranika2->close();
    if (!p.viewers.QuestionTextOpen) p.Form2->close();
    p.Form3->close();
    p.viewers.AnswerImageOpen = false;
    p.Form4->close();
    p.viewers.AnswerTextOpen = false;
}

void PresentForButton5(Program& p) {
    Steps s(p);
    p.soranika2->hide();
    p.Form2->hide();
    p.Form3->hide();
    p.Form4->hide();
    p.run.CurrentNo = std::min(p.run.CurrentNo + 1, p.quiz.QuestionCount);
    present_moved(s);
}

void PresentForButton2(Program& p) {
    Steps s(p);
    p.soranika2->close();
    p.Form2->close();
    p.run.CurrentNo = std::max(p.run.CurrentNo - 1, 1);
    present_moved(s);
}

void PresentForCheckBox1(Program& p) {
    Steps s(p);
    s.S8_correct_choice();
    s.S9_button();
    p.run.ThreeChoiceMode = true;
    s.S6_clear_all_choices();
    s.S7_choices();
    if (p.run.Phase != RunPhase::Answered) return;
    p.soranika2->close();
    p.Form2->close();
    s.S11_phase();
    s.S1_number();
    s.S2_question();
    s.S3_question_flags();
    s.S4_button6();
    s.S5_attachment();
}

void PresentForTimer1(Program& p) {
    Steps s(p);
    s.S1_to_S9_whole_question();
    s.S11_phase();
    s.S12_hold();
    s.S10_mascot();
}

} // namespace run
