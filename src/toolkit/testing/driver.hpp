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
    };
    std::vector<DialogShown> dialogs_shown;
    int beeps = 0;
    bool quit_requested = false;
    int ppi = 96;

    // --- scripted answers -----------------------------------------------------------------
    // The next file dialog returns this path (nothing: cancelled); while_open runs while the
    // dialog is still open, for ticks that arrive meanwhile. With no answer queued the dialog
    // is cancelled.
    void answer_dialog(std::optional<std::string> path, std::function<void()> while_open = {});
    // Runs while the next error box is open (one action per box, in order).
    void while_next_error_box(std::function<void()> action);

    // --- gestures ----------------------------------------------------------------------------
    static void click(Button& button) { button.user_click(); }
    static void click(CheckBox& box) { box.user_click(); }
    static void click(Memo& memo) { memo.user_click(); }
    static void activate(Form& form) { form.user_activate(); }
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
    std::optional<std::string> open_file_dialog(const OpenDialog& dialog) override;
    void help(const std::string& native_file, HelpCommand command) override;
    void beep() override { ++beeps; }
    int screen_ppi() const override { return ppi; }
    void quit() override { quit_requested = true; }

private:
    struct DialogAnswer {
        std::optional<std::string> path;
        std::function<void()> while_open;
    };
    std::deque<DialogAnswer> m_dialog_answers;
    std::deque<std::function<void()>> m_error_box_actions;
    std::vector<Timer*> m_timers;
};

} // namespace toolkit::testing
