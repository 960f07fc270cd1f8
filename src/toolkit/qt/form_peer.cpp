#include "toolkit/qt/form_peer.hpp"

#include <algorithm>
#include <climits>

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QWindow>

#include "toolkit/application.hpp"
#include "toolkit/qt/control_peer.hpp"
#include "toolkit/qt/convert.hpp"

namespace toolkit::qt {

void Session::request_activation(const FormPeer& form) {
    activation_requests.push_back(&form);
}

bool Session::take_echo(const FormPeer& form) {
    const auto it = std::find(activation_requests.begin(), activation_requests.end(), &form);
    if (it == activation_requests.end()) return false;
    activation_requests.erase(activation_requests.begin(), it + 1);
    return true;
}

bool FormWindow::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) m_peer.window_activated();
    return QWidget::event(event);
}

void FormWindow::watch_exposure() {
    if (windowHandle() != nullptr && !m_watching) {
        windowHandle()->installEventFilter(this);
        m_watching = true;
    }
}

bool FormWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == windowHandle() && event->type() == QEvent::Expose && windowHandle()->isExposed())
        m_peer.window_exposed();
    return false;
}

void FormWindow::closeEvent(QCloseEvent* event) {
    // The model decides: a secondary form only hides, the main form ends the program.
    event->ignore();
    m_peer.close_requested();
}

void FormWindow::keyPressEvent(QKeyEvent* event) {
    if (m_peer.key_pressed(*event))
        event->accept();
    else
        QWidget::keyPressEvent(event);
}

FormPeer::FormPeer(Form& form, Session& session)
    : m_form(form), m_session(session), m_window(std::make_unique<FormWindow>(*this)) {
    m_window->setObjectName(QString::fromStdString(form.name()));
    m_window->setWindowIcon(QApplication::windowIcon());
    m_window->setAutoFillBackground(true);
    show_look();
    for (Control* control : form.controls())
        if (peer_of(*control) == nullptr) build(*control);
    set_tab_order();
    form.attach_peer(this);
}

FormPeer::~FormPeer() {
    std::erase(m_session.activation_requests, this);
    if (m_attached) m_form.attach_peer(nullptr);
    m_window.reset(); // the widgets go before the peers that watch them
    m_controls.clear();
}

void FormPeer::detach() {
    m_attached = false;
    for (auto& control : m_controls) control->detach();
}

ControlPeer& FormPeer::build(Control& control) {
    // A parent is built before its children, whatever the order of creation.
    QWidget* parent = m_window.get();
    if (control.parent() != nullptr) {
        ControlPeer* parent_peer = peer_of(*control.parent());
        parent = (parent_peer != nullptr ? parent_peer : &build(*control.parent()))->widget();
    }
    auto& peer = *m_controls.emplace_back(make_control_peer(control, parent));
    m_by_widget.insert(peer.widget(), &peer);
    return peer;
}

ControlPeer* FormPeer::peer_of(const Control& control) const {
    for (const auto& peer : m_controls)
        if (&peer->control() == &control) return peer.get();
    return nullptr;
}

ControlPeer* FormPeer::peer_containing(const QWidget* widget) const {
    for (; widget != nullptr && widget != m_window.get(); widget = widget->parentWidget())
        if (ControlPeer* peer = m_by_widget.value(widget)) return peer;
    return nullptr;
}

void FormPeer::set_tab_order() {
    // Tab numbers count within each parent; a container's children follow it in the chain.
    std::vector<QWidget*> chain;
    const auto add_children = [&](const auto& self, const Control* parent) -> void {
        std::vector<Control*> children;
        for (Control* control : m_form.controls())
            if (control->parent() == parent) children.push_back(control);
        std::stable_sort(children.begin(), children.end(), [](Control* a, Control* b) {
            const auto key = [](Control* c) {
                return c->tab_order() < 0 ? INT_MAX : c->tab_order();
            };
            return key(a) < key(b);
        });
        for (Control* child : children) {
            if (child->tab_order() >= 0)
                for (QWidget* widget : peer_of(*child)->focus_widgets()) chain.push_back(widget);
            self(self, child);
        }
    };
    add_children(add_children, nullptr);
    for (std::size_t i = 1; i < chain.size(); ++i) QWidget::setTabOrder(chain[i - 1], chain[i]);
}

void FormPeer::show_look() {
    m_window->setWindowTitle(qstring(m_form.caption()));
    m_window->setFont(qfont(m_form.font()));
    QPalette palette;
    palette.setColor(QPalette::Window, qcolor(m_form.color()));
    m_window->setPalette(palette);
    const Rect& r = m_form.bounds();
    m_window->move(r.left, r.top);
    m_window->resize(std::max(1, r.width - 2 * kFrameWidth),
                     std::max(1, r.height - 2 * kFrameWidth - kCaptionHeight));
}

void FormPeer::update(Property property) {
    switch (property) {
    case Property::Visible:
        m_window->setVisible(m_form.visible());
        m_window->watch_exposure();
        // Hidden and shown again in one handler, the window is off the screen until the
        // server has mapped it anew, whatever Qt still says.
        m_exposed = false;
        if (!m_form.visible()) m_activate_when_exposed = false;
        break;
    case Property::Front:
        m_window->raise();
        break;
    case Property::Active:
        m_window->raise();
        request_activation();
        break;
    default:
        break;
    }
}

void FormPeer::request_activation() {
    // Qt answers with a WindowActivate that is only the echo of this request. While another
    // request is on its way, Qt's word that this window is active is out of date: the window
    // system may already have moved the focus elsewhere.
    if (m_window->isActiveWindow() && !m_session.awaits_activation()) return;
    m_session.request_activation(*this);
    // Qt carries out the activation of a window that the server has not put on screen yet only
    // once it is there, which can be after a later request for another window: such a window is
    // asked for when it is exposed, and not at all if the model has chosen another form by then.
    // Its request stands meanwhile, for a platform that activates a window as it shows it.
    m_activate_when_exposed = !m_exposed;
    if (!m_activate_when_exposed) m_window->activateWindow();
}

void FormPeer::window_exposed() {
    m_exposed = true;
    if (!m_activate_when_exposed) return;
    m_activate_when_exposed = false;
    if (!m_attached || !m_form.visible() || m_form.app().active_form() != &m_form) return;
    m_session.request_activation(*this);
    m_window->activateWindow();
}

void FormPeer::user_pressed() {
    // The window system activates a window that is pressed while it is not its focus window,
    // and says so when it gets round to it, which can be after the press's handler has shown
    // and activated another form: that activation belongs to this press, whatever the model
    // has done since.
    const QWindow* handle = m_window->windowHandle();
    if (handle != nullptr && QGuiApplication::focusWindow() != handle)
        m_session.request_activation(*this);
    if (m_attached && m_form.app().active_form() != &m_form) m_form.user_activate();
}

void FormPeer::regain_activation() {
    if (!m_attached || !m_form.visible() || m_form.app().modal_owner() != &m_form) return;
    request_activation();
}

void FormPeer::window_activated() {
    if (!m_attached || m_session.take_echo(*this)) return;
    // What the model already did, and whatever Qt does around a modal box, is no gesture.
    // Losing the activation is never reported: the program going to the background changes
    // nothing in the model.
    if (m_form.app().active_form() == &m_form || m_session.modal_depth > 0) return;
    // The user's own gesture: what was asked for before it is no longer awaited.
    m_session.forget_activation_requests();
    m_form.user_activate();
}

void FormPeer::close_requested() {
    if (m_attached) m_form.user_close();
}

bool FormPeer::key_pressed(const QKeyEvent& event) {
    if (!m_attached) return false;
    const int key = event.key();
    KeyChord chord;
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        chord.key = key; // Qt's codes for these are their capitals, as the virtual keys
    else if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
        chord.key = keys::f(key - Qt::Key_F1 + 1);
    else
        return false;
    const Qt::KeyboardModifiers held = event.modifiers();
    chord.ctrl = held.testFlag(Qt::ControlModifier); // the Mac's Command key, as Qt maps it
    chord.shift = held.testFlag(Qt::ShiftModifier);
    chord.alt = held.testFlag(Qt::AltModifier);
    return m_form.user_key(chord);
}

} // namespace toolkit::qt
