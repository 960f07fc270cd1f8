#pragma once
// The page backend of the toolkit: it mirrors the model's forms and controls into HTML elements
// of the page, runs the timers on the page's monotonic clock, shows the error box and the file
// dialog as modal boxes of the page, and routes presses, clicks and ticks to the same entry
// points the Qt backend and the test driver call. It decides nothing the model decides. More
// than one application may have windows on the page at once (the editor and the program it
// tries a question in): each keeps its own z-order and active form, and the one the visitor
// used last lies in front, as separate programs do on a desktop.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/application.hpp"
#include "toolkit/controls.hpp"
#include "toolkit/form.hpp"

namespace toolkit::web {

class FormPeer;
class ControlPeer;
class TimerPeer;

class WebPlatform : public Platform {
public:
    WebPlatform();
    ~WebPlatform() override;
    WebPlatform(const WebPlatform&) = delete;
    WebPlatform& operator=(const WebPlatform&) = delete;

    // The one instance the page's events reach; nullptr when there is none.
    static WebPlatform* current();

    void attach(Form& form) override;
    void attach(Timer& timer) override;
    void show_error_box(const Sjis& caption, const Sjis& text) override;
    std::optional<std::string> open_file_dialog(const OpenDialog& dialog) override;
    // The next file dialog is answered with this native path at once, as if the visitor had
    // chosen it (a link names the set it carries); nothing is shown.
    void answer_next_dialog(std::string native_path) { m_answer = std::move(native_path); }
    void help(const std::string& native_file, HelpCommand command) override;
    void beep() override;
    int screen_ppi() const override { return 96; } // the page scales the whole desktop itself
    // Metafile text draws with the page's fonts.
    bool has_fonts() const override { return true; }
    void quit() override;
    bool quit_requested() const { return m_quit; }
    // True while a box is open and the program's stack waits for it.
    bool waiting() const { return m_waiting; }
    // The page's question box; -1 too when no box could be shown (another is open).
    int ask(const std::string& caption, const std::string& text,
            const std::vector<std::string>& buttons) override;
    // Shows the help file; the program's start connects it to the help window.
    std::function<void(const std::string& native_file, HelpCommand command)> help_handler;

    // Entry points for the page's events, by the ids the elements were made with.
    void pressed(int form_id);
    void close_requested(int form_id);
    // A key chord pressed while the form's window is the page's active one; true when the
    // form's shortcuts took it.
    bool key(int form_id, const KeyChord& chord);
    void clicked(int control_id);
    void selected(int control_id, int index);
    bool spin_key(int control_id, char32_t key);
    void typed(int control_id, const std::string& utf8);
    void spin_stepped(int control_id, int delta);
    void spin_left(int control_id);
    void ticked(int timer_id);
    // The hint to show for a control now, in UTF-8; empty when it shows none.
    std::string hint_of(int control_id) const;
    // The application a control belongs to (its hint settings); nullptr for an unknown id.
    const Application* app_of(int control_id) const;

    // Stacks the page's windows as the models have them; `raised` (when given) goes in front
    // of the other applications' windows.
    void restack(Application* raised = nullptr);
    // Forgets every peer: the program object that owned the model is going away.
    void detach_all();

private:
    FormPeer* form_peer(int id) const;
    ControlPeer* control_peer(int id) const;
    // The page can keep one wait going at a time: a wait asked for inside another is not made.
    bool begin_wait();
    // Puts the application's windows in front of the others'; false when they were already.
    bool raise(Application& app);

    std::vector<Application*> m_apps; // back to front
    std::vector<std::unique_ptr<FormPeer>> m_forms;
    std::vector<std::unique_ptr<TimerPeer>> m_timers;
    int m_next_id = 1;
    bool m_waiting = false;
    bool m_quit = false;
    std::optional<std::string> m_answer;
    friend class FormPeer;
};

} // namespace toolkit::web
