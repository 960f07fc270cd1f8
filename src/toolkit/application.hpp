#pragma once
// The program's application object: title, help file, hints, the forms with their z-order and
// the program's active form, the outermost event dispatch with its error box, and the record
// of changes that tests read. The backend (Qt, the page or the test driver) is behind Platform.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/types.hpp"

namespace toolkit {

class Form;
class Timer;
class Error;
class OpenDialog;

enum class HelpCommand { Quit = 2, Contents = 3 };

// What only a real backend can do. Every call that shows something modal returns when it
// has closed; timers go on ticking meanwhile.
class Platform {
public:
    virtual ~Platform() = default;
    virtual void attach(Form& form) = 0;   // build the peers of a form before it is first shown
    virtual void attach(Timer& timer) = 0; // start the clock of a timer as it is created
    virtual void show_error_box(const Sjis& caption, const Sjis& text) = 0;
    // A question box with these buttons in order (all UTF-8): the index of the button chosen,
    // or -1 when the box was closed without one or could not be shown.
    virtual int ask(const std::string& caption, const std::string& text,
                    const std::vector<std::string>& buttons) = 0;
    virtual std::optional<std::string> open_file_dialog(const OpenDialog& dialog) = 0;
    virtual void help(const std::string& native_file, HelpCommand command) = 0;
    virtual void beep() = 0;
    virtual int screen_ppi() const = 0;
    // Whether the desktop's fonts are there for text drawn inside pictures (metafiles).
    virtual bool has_fonts() const = 0;
    virtual void quit() = 0; // end the event loop
};

struct HintSettings {
    bool enabled = true;
    Color color{255, 255, 225};
    int pause_ms = 500;
};

class Application {
public:
    explicit Application(Platform& platform);
    Platform& platform() const { return m_platform; }

    const Sjis& title() const { return m_title; }
    void set_title(Sjis title) { m_title = std::move(title); }

    const std::string& help_file() const { return m_help_file; }
    void set_help_file(std::string native_path) { m_help_file = std::move(native_path); }
    void help_command(HelpCommand command);

    const HintSettings& hints() const { return m_hints; }
    void set_hints(HintSettings hints) { m_hints = hints; }

    const std::vector<Form*>& forms() const { return m_forms; }
    Form* main_form() const { return m_forms.empty() ? nullptr : m_forms.front(); }
    // No form of ours is active while a modal box or the file dialog is open.
    Form* active_form() const { return modal() ? nullptr : m_active; }

    // While a modal box or the file dialog is open, showing and hiding forms changes no
    // activation; when it closes, the form that was active as it opened (its owner) is the
    // active one again, even if it was hidden meanwhile, and no activation handler runs.
    bool modal() const { return m_modal_depth > 0; }
    Form* modal_owner() const { return m_active; }
    void run_modal(const std::function<void()>& box);
    // Visible forms from back to front.
    std::vector<Form*> z_order() const;

    // Shows the main form, makes it active and runs its activation handler once.
    void start();
    bool terminated() const { return m_terminated; }
    void terminate(); // ends the event loop; the help viewer is asked to quit

    // The outermost handler of every event: an Error ends the handler and shows the error box.
    void dispatch(const std::function<void()>& handler);
    void show_error(const Error& error);
    // Asks the user in a modal question box under the program's title (UTF-8 text and
    // buttons): the index of the button chosen, or -1 when none was.
    int ask(const std::string& text, const std::vector<std::string>& buttons);

    // The ordered record of changes ("Form1.Memo2.Text", "Form3.Visible", ...), kept while
    // tracing.
    bool tracing = false;
    std::vector<std::string> trace;
    void record(const std::string& owner, Property property);
    void record(std::string event);

private:
    friend class Form;
    void register_form(Form& form);
    void unregister_form(Form& form);
    void show_form(Form& form);
    void hide_form(Form& form);
    void activate_by_user(Form& form);
    void bring_to_front(Form& form);

    Platform& m_platform;
    Sjis m_title;
    std::string m_help_file;
    HintSettings m_hints;
    std::vector<Form*> m_forms;
    std::vector<Form*> m_stack; // every form, back to front
    Form* m_active = nullptr;
    int m_modal_depth = 0;
    bool m_terminated = false;
};

} // namespace toolkit
