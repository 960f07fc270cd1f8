#pragma once
// The headless backend: it stands in for the screen, the clock, the modal boxes and the help
// viewer, so that every handler runs in a test without a display. Gestures go through the same
// entry points the Qt backend calls.
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/application.hpp"
#include "toolkit/controls.hpp"
#include "toolkit/form.hpp"

namespace toolkit::testing {

class Driver final : public Platform {
public:
    // --- what the program did -------------------------------------------------------------
    struct ErrorBox {
        Sjis caption;
        Sjis text; // as the box shows it, "." rule applied
    };
    std::vector<ErrorBox> error_boxes;
    struct QuestionBox {
        std::string caption, text; // UTF-8
        std::vector<std::string> buttons;
    };
    std::vector<QuestionBox> question_boxes;
    struct HelpCall {
        std::string file;
        HelpCommand command;
    };
    std::vector<HelpCall> help_calls;
    struct DialogShown {
        Sjis filter;
        int filter_index;
        bool hide_read_only;
        bool file_must_exist;
        Sjis title;
        Sjis button;
    };
    std::vector<DialogShown> dialogs_shown;
    int beeps = 0;
    bool quit_requested = false;
    int ppi = 96;
    // Text inside metafiles is drawn only when a test that runs a QGuiApplication says so.
    bool fonts = false;

    // --- scripted answers -----------------------------------------------------------------
    // The next file dialog returns this path (nothing: cancelled); while_open runs while the
    // dialog is still open, for ticks that arrive meanwhile. With no answer queued the dialog
    // is cancelled.
    void answer_dialog(std::optional<std::string> path, std::function<void()> while_open = {});
    // Runs while the next error box is open (one action per box, in order).
    void while_next_error_box(std::function<void()> action);
    // The next question box is answered with this button's index (-1: closed without one);
    // while_open runs while it is still open. With no answer queued a box is closed unanswered.
    void answer_question(int button, std::function<void()> while_open = {});

    // --- gestures, as the screen delivers them -------------------------------------------------
    // A press into a window first activates it when it is not the active one (for the main
    // window its activation handler runs), and only then reaches the control. While an error
    // box or the file dialog is open, every gesture into our windows is refused, as the screen
    // refuses it; `refused` counts them.
    int refused = 0;
    bool press(Form& form);
    void click(Button& button);
    void click(CheckBox& box);
    void click(Memo& memo);
    void select(RadioGroup& group, int index);
    void type(SpinEdit& box, Sjis text); // the box's whole text after the child's edit
    void type(Edit& edit, Sjis text);    // the same for an edit box that takes typing
    void type_unicode(Edit& edit, std::string_view utf8); // as the keyboard gives it
    void select(ListBox& list, int row);
    bool key(SpinEdit& box, char32_t key);
    void step(SpinEdit& box, int delta); // its arrow buttons
    void leave(SpinEdit& box);           // the focus moves on to another control of its form
    void close(Form& form);              // the title bar's close box
    // A key chord on the keyboard, which reaches the window the screen keeps active (no press):
    // true when the form's shortcut table took it.
    bool key(Form& form, const KeyChord& chord);
    // The keyboard or the title bar gives the window the focus, without a press onto a control.
    void activate(Form& form);

    // What the program itself does, not the child: the handler runs without any activation.
    static void click_by_program(Button& button) { button.user_click(); }

    static void tick(Timer& timer, int count = 1);
    // Every timer created so far, in creation order; ticks those that are enabled.
    const std::vector<Timer*>& timers() const { return m_timers; }
    void tick_all(int count = 1);

    // The texts of the error boxes shown so far, as UTF-8, for readable assertions.
    std::vector<std::string> error_texts_utf8() const;

    // --- Platform ---------------------------------------------------------------------------
    void attach(Form&) override {}
    void attach(Timer& timer) override { m_timers.push_back(&timer); }
    void show_error_box(const Sjis& caption, const Sjis& text) override;
    int ask(const std::string& caption, const std::string& text,
            const std::vector<std::string>& buttons) override;
    std::optional<std::string> open_file_dialog(const OpenDialog& dialog) override;
    void help(const std::string& native_file, HelpCommand command) override;
    void beep() override { ++beeps; }
    int screen_ppi() const override { return ppi; }
    bool has_fonts() const override { return fonts; }
    void quit() override { quit_requested = true; }

private:
    struct DialogAnswer {
        std::optional<std::string> path;
        std::function<void()> while_open;
    };
    std::deque<DialogAnswer> m_dialog_answers;
    std::deque<std::function<void()>> m_error_box_actions;
    struct QuestionAnswer {
        int button;
        std::function<void()> while_open;
    };
    std::deque<QuestionAnswer> m_question_answers;
    std::vector<Timer*> m_timers;
};

} // namespace toolkit::testing
