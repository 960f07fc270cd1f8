// Trying a question: the main program's own window and presentation code, filled with the
// set as it stands in the editor, showing the chosen question as a child will see it.
#include <algorithm>

#include "app/program.hpp"
#include "editor/edit_form.hpp"
#include "editor/editor.hpp"
#include "run/run.hpp"
#include "state/main_window.hpp"
#include "toolkit/form.hpp"

namespace editor {

namespace {

// Everything goes to the real backend, except that closing the tried program's window only
// hides it: the editor goes on.
class TrialPlatform final : public toolkit::Platform {
public:
    explicit TrialPlatform(toolkit::Platform& real) : m_real(real) {}
    std::function<void()> on_quit;

    void attach(toolkit::Form& form) override { m_real.attach(form); }
    void attach(toolkit::Timer& timer) override { m_real.attach(timer); }
    void show_error_box(const Sjis& caption, const Sjis& text) override {
        m_real.show_error_box(caption, text);
    }
    int ask(const std::string& caption, const std::string& text,
            const std::vector<std::string>& buttons) override {
        return m_real.ask(caption, text, buttons);
    }
    std::optional<std::string> open_file_dialog(const toolkit::OpenDialog& dialog) override {
        return m_real.open_file_dialog(dialog);
    }
    void help(const std::string& file, toolkit::HelpCommand command) override {
        m_real.help(file, command);
    }
    void beep() override { m_real.beep(); }
    int screen_ppi() const override { return m_real.screen_ppi(); }
    bool has_fonts() const override { return m_real.has_fonts(); }
    void quit() override {
        if (on_quit) on_quit();
    }

private:
    toolkit::Platform& m_real;
};

// The loading steps of the program, with the editor's set in place of a file.
void fill(app::Program& p, const Editor& e) {
    const auto& set = e.document.set();
    const int count = std::min(e.document.count(), check::kMaxQuestions);
    for (int r = 1; r <= count; ++r)
        for (int f = 0; f < check::kFieldsPerQuestion; ++f)
            p.quiz.QuestionTable.row(r)[std::size_t(f)] =
                set.questions[std::size_t(r - 1)][std::size_t(f)].text;
    p.quiz.QuizTitle = set.title.text;
    p.quiz.QuizFilePath = e.path;
    p.quiz.QuizFolder = e.folder().empty() ? e.media_folder : e.folder();
    p.quiz.QuizLoaded = true;
    p.quiz.QuestionCount = count;
    p.run.AllCorrect = true;
    p.Form1->Edit1.set_text(p.quiz.QuizTitle);
    p.Form1->Edit2.set_text(std::to_string(count));
}

} // namespace

void TryClick(Editor& e) {
    if (e.document.count() == 0 || e.current >= check::kMaxQuestions) return;
    const bool first = e.trial == nullptr;
    if (first) {
        auto platform = std::make_unique<TrialPlatform>(e.app.platform());
        platform->on_quit = [&e] { e.trial->Form1->hide(); };
        e.trial_platform = std::move(platform);
        e.trial = std::make_unique<app::Program>(*e.trial_platform);
    }
    app::Program& p = *e.trial;
    p.StartFolder = e.media_folder;
    fill(p, e);
    if (first) {
        // Beside the editor, level with its question fields, never over its buttons.
        const toolkit::Rect& editor = e.form->bounds();
        p.Form1->place(editor.left + editor.width + 8, editor.top + 60);
        p.app.start();
    } else
        p.Form1->show();
    const int number = e.current + 1;
    p.app.dispatch([&p, number] {
        if (number == 1) return run::PresentAfterLoad(p);
        p.run.Phase = state::RunPhase::Asking;
        p.run.CurrentNo = number - 1;
        run::PresentForButton5(p);
    });
}

} // namespace editor
