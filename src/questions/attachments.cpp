// Opening a question's or an answer's attachment in its viewer window, and bringing hidden
// viewers back.
#include "files/paths.hpp"
#include "questions/questions.hpp"
#include "state/main_window.hpp"
#include "state/program.hpp"
#include "state/viewer_windows.hpp"

namespace questions {

namespace {

// Where an attachment goes: its flag, its viewer and what the viewer shows it with.
struct Target {
    bool& flag;
    toolkit::Form& viewer;
    toolkit::ListBox* list;
    toolkit::PictureBox* picture;
};

// The flag, Button6 and the window come first, so a failed load leaves them set.
void show_attachment(Program& p, const Sjis& name, const Target& target) {
    target.flag = true;
    p.Form1->Button6.set_caption(p.texts.show_again);
    p.Form1->Button6.set_show_hint(true);
    target.viewer.show();
    const std::string path = files::join_field(p.quiz.QuizFolder, name);
    if (target.list != nullptr)
        target.list->load_from_file(path);
    else
        target.picture->load_from_file(path);
}

} // namespace

void ShowQuestionAttachment(Program& p) {
    const Sjis& name = p.quiz.field(p.run.CurrentNo, QuestionAttachment);
    if (name.empty()) return;
    if (IsTextAttachment(name))
        show_attachment(p, name,
                        {p.viewers.QuestionTextOpen, *p.Form2, &p.Form2->ListBox1, nullptr});
    else
        show_attachment(p, name,
                        {p.viewers.QuestionImageOpen, *p.soranika2, nullptr, &p.soranika2->Image1});
}

void ShowAnswerAttachment(Program& p) {
    const Sjis& name = p.quiz.field(p.run.CurrentNo, AnswerAttachment);
    if (name.empty()) return;
    if (IsTextAttachment(name))
        show_attachment(p, name, {p.viewers.AnswerTextOpen, *p.Form4, &p.Form4->ListBox1, nullptr});
    else
        show_attachment(p, name, {p.viewers.AnswerImageOpen, *p.Form3, nullptr, &p.Form3->Image1});
}

void Button6Click(Program& p) {
    if (p.viewers.QuestionImageOpen) p.soranika2->show();
    if (p.viewers.QuestionTextOpen) p.Form2->show();
    if (p.viewers.AnswerImageOpen) p.Form3->show();
    if (p.viewers.AnswerTextOpen) p.Form4->show();
}

void HideViewer(toolkit::Form& viewer) {
    viewer.hide();
}

void Tsoranika2FormCreate(Program& p) {
    p.soranika2->Button1.set_hint(p.texts.viewer_hide_hint);
}

} // namespace questions
