#pragma once
// The Qt mirror of one form: a top-level window at the form's place with the form's look,
// the control peers inside it and the keyboard focus order. It shows, raises and activates
// the window when the model says so, and reports the user's activation and the close box
// back to the model; which form is active is never decided here.
#include <memory>
#include <vector>

#include <QHash>
#include <QWidget>

#include "toolkit/control.hpp"
#include "toolkit/form.hpp"

namespace toolkit::qt {

class ControlPeer;
class FormPeer;

// What all form peers of one platform share.
struct Session {
    // Modal boxes that are open (or have just closed): Qt's own activation changes meanwhile
    // are nobody's gesture.
    int modal_depth = 0;
};

class FormWindow final : public QWidget {
public:
    explicit FormWindow(FormPeer& peer) : m_peer(peer) {}

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    FormPeer& m_peer;
};

class FormPeer final : public Peer {
public:
    FormPeer(Form& form, Session& session);
    ~FormPeer() override;

    Form& form() const { return m_form; }
    QWidget* window() const { return m_window.get(); }
    ControlPeer* peer_of(const Control& control) const;
    // The control whose widget is `widget` or contains it, if any.
    ControlPeer* peer_containing(const QWidget* widget) const;

    void update(Property property) override;
    void detach(); // from now on nothing reaches the model

    // A mouse press reached a widget of this window; it comes before the widget sees it.
    void user_pressed();
    void window_activated();
    void close_requested();
    void forget_activation_request() { m_activation_requested = false; }

private:
    ControlPeer& build(Control& control);
    void set_tab_order();
    void show_look();

    Form& m_form;
    Session& m_session;
    std::unique_ptr<FormWindow> m_window;
    std::vector<std::unique_ptr<ControlPeer>> m_controls;
    QHash<const QWidget*, ControlPeer*> m_by_widget;
    bool m_attached = true;
    bool m_activation_requested = false;
};

} // namespace toolkit::qt
