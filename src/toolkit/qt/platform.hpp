#pragma once
// The Qt backend of the toolkit: it builds the real windows of the model's forms when they are
// first shown, runs the timers, the modal boxes and the file dialog, and routes the user's
// mouse presses, activations and hints to the model. It decides nothing the model decides.
// Construct it after the QApplication and let it outlive the application object and forms.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QPointer>

#include "toolkit/application.hpp"
#include "toolkit/controls.hpp"
#include "toolkit/form.hpp"

class QWidget;

namespace toolkit::qt {

class FormPeer;
class TimerPeer;
class EventRouter;
class HintStyle;
struct Session;

class QtPlatform : public Platform {
public:
    QtPlatform();
    ~QtPlatform() override;
    QtPlatform(const QtPlatform&) = delete;
    QtPlatform& operator=(const QtPlatform&) = delete;

    // Shows the help file; main() connects it to the help viewer.
    std::function<void(const std::string& native_file, HelpCommand command)> help_handler;

    // The widget of a control and the window of a form; nullptr before the form is built.
    QWidget* widget_of(const Control& control) const;
    QWidget* window_of(const Form& form) const;

    void attach(Form& form) override;
    void attach(Timer& timer) override;
    void show_error_box(const Sjis& caption, const Sjis& text) override;
    int ask(const std::string& caption, const std::string& text,
            const std::vector<std::string>& buttons) override;
    std::optional<std::string> open_file_dialog(const OpenDialog& dialog) override;
    void help(const std::string& native_file, HelpCommand command) override;
    void beep() override;
    int screen_ppi() const override;
    bool has_fonts() const override { return true; }
    void quit() override;

private:
    friend class EventRouter;
    friend class HintStyle;
    FormPeer* form_peer_of(const Form& form) const;
    FormPeer* form_peer_of_window(const QWidget* window) const;
    QWidget* active_window() const; // the window of the form that owns a modal box, its parent
    // Runs a modal box; Qt's activation changes while it is open, and as it closes, are
    // nobody's gesture.
    int run_modal(const std::function<int()>& exec);

    Application* m_app = nullptr;
    std::unique_ptr<Session> m_session;
    std::vector<std::unique_ptr<FormPeer>> m_forms;
    std::vector<std::unique_ptr<TimerPeer>> m_timers;
    std::unique_ptr<EventRouter> m_router;
    QPointer<HintStyle> m_style;
};

} // namespace toolkit::qt
