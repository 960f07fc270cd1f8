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

    // The activations asked of the window system whose echo has not come yet, oldest first:
    // the model's, and the one the window system makes itself for a press into a window that
    // is not its focus window. Echoes arrive in the order of the requests, however late a busy
    // server sends them, but Qt may drop some of several quick ones: an echo settles the oldest
    // request of its window and every request before it. A request whose echo never comes is
    // forgotten at the next gesture (a press, or an activation that is the user's own), so it
    // can swallow no later one.
    std::vector<const FormPeer*> activation_requests;
    void request_activation(const FormPeer& form);
    bool take_echo(const FormPeer& form); // whether this activation is the echo of a request
    void forget_activation_requests() { activation_requests.clear(); }
    bool awaits_activation() const { return !activation_requests.empty(); }
};

class FormWindow final : public QWidget {
public:
    explicit FormWindow(FormPeer& peer) : m_peer(peer) {}
    // Reports to the peer when the window is exposed on screen, from its first showing on.
    void watch_exposure();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // A key that no widget of the window took: the form's shortcuts may.
    void keyPressEvent(QKeyEvent* event) override;

private:
    FormPeer& m_peer;
    bool m_watching = false;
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
    // A modal box has closed: the form the model keeps active takes the focus back, which the
    // window system hands to no window of its own accord.
    void regain_activation();
    void window_activated();
    void window_exposed();
    void close_requested();
    bool key_pressed(const QKeyEvent& event); // true when the model took the key

private:
    ControlPeer& build(Control& control);
    void set_tab_order();
    void show_look();
    void request_activation();

    Form& m_form;
    Session& m_session;
    std::unique_ptr<FormWindow> m_window;
    std::vector<std::unique_ptr<ControlPeer>> m_controls;
    QHash<const QWidget*, ControlPeer*> m_by_widget;
    bool m_attached = true;
    bool m_exposed = false; // on screen since it was last shown, as the server said
    bool m_activate_when_exposed = false;
};

} // namespace toolkit::qt
