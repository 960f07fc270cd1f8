#include "toolkit/qt/platform.hpp"

#include <QApplication>
#include <QHelpEvent>
#include <QMetaObject>
#include <QProxyStyle>
#include <QScreen>
#include <QStyleFactory>
#include <QThread>
#include <QTimer>
#include <QToolTip>

#include "toolkit/qt/control_peer.hpp"
#include "toolkit/qt/convert.hpp"
#include "toolkit/qt/form_peer.hpp"

namespace toolkit::qt {

// Answers Qt's question how long the mouse must rest before a hint shows from the model's
// hint settings, which the program changes after start.
class HintStyle final : public QProxyStyle {
public:
    explicit HintStyle(QStyle* base) : QProxyStyle(base) {}
    const QtPlatform* source = nullptr;

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* data) const override {
        if (hint == SH_ToolTip_WakeUpDelay && source != nullptr && source->m_app != nullptr)
            return source->m_app->hints().pause_ms;
        return QProxyStyle::styleHint(hint, option, widget, data);
    }
};

// Sees every event before its widget does: a mouse press into a window that the model does
// not consider active activates that form first, so that a click onto a button of another
// form runs the activation and then the click. Hints show only as the model allows.
class EventRouter final : public QObject {
public:
    explicit EventRouter(QtPlatform& platform) : m_platform(platform) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!watched->isWidgetType()) return false;
        const auto* widget = static_cast<QWidget*>(watched);
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            pressed(*widget);
            return false;
        case QEvent::ToolTip:
            return tool_tip(*widget, static_cast<QHelpEvent&>(*event));
        default:
            return false;
        }
    }

private:
    void pressed(const QWidget& widget) {
        FormPeer* form = m_platform.form_peer_of_window(widget.window());
        if (form == nullptr) return;
        // A new gesture: activations asked for earlier are no longer awaited.
        m_platform.m_session->forget_activation_requests();
        form->user_pressed();
    }

    bool tool_tip(const QWidget& widget, const QHelpEvent& event) {
        FormPeer* form = m_platform.form_peer_of_window(widget.window());
        ControlPeer* peer = form != nullptr ? form->peer_containing(&widget) : nullptr;
        if (peer == nullptr) return false;
        const Control& control = peer->control();
        if (!control.hint_shown()) {
            QToolTip::hideText();
            return true;
        }
        QPalette palette = QToolTip::palette();
        palette.setColor(QPalette::ToolTipBase, qcolor(control.app().hints().color));
        QToolTip::setPalette(palette);
        QToolTip::showText(event.globalPos(), qstring(control.hint()), peer->widget());
        return true;
    }

    QtPlatform& m_platform;
};

// Delivers a timer's ticks; the rhythm starts when the model enables the timer and is never
// restarted by a repeated enabling, which the model does not pass on.
class TimerPeer final : public Peer {
public:
    explicit TimerPeer(Timer& timer) : m_timer(timer) {
        m_clock.setTimerType(Qt::PreciseTimer); // a coarse timer fires up to 5 % early
        m_clock.setInterval(timer.interval());
        QObject::connect(&m_clock, &QTimer::timeout, [this] {
            if (m_attached) m_timer.elapse();
        });
        if (timer.enabled()) m_clock.start();
        timer.attach_peer(this);
    }
    ~TimerPeer() override {
        if (m_attached) m_timer.attach_peer(nullptr);
    }
    void update(Property property) override {
        if (property != Property::Enabled) return;
        if (m_timer.enabled())
            m_clock.start();
        else
            m_clock.stop();
    }
    void detach() {
        m_attached = false;
        m_clock.stop();
    }

private:
    Timer& m_timer;
    QTimer m_clock;
    bool m_attached = true;
};

QtPlatform::QtPlatform()
    : m_session(std::make_unique<Session>()), m_router(std::make_unique<EventRouter>(*this)) {
    register_font_substitutes();
    // Only the model ends the program; hiding or closing the last window must not.
    QApplication::setQuitOnLastWindowClosed(false);
    qApp->installEventFilter(m_router.get());
    m_style = dynamic_cast<HintStyle*>(QApplication::style());
    if (m_style == nullptr) {
        m_style = new HintStyle(QStyleFactory::create(QApplication::style()->name()));
        QApplication::setStyle(m_style);
    }
    m_style->source = this;
}

QtPlatform::~QtPlatform() {
    qApp->removeEventFilter(m_router.get());
    if (m_style != nullptr) m_style->source = nullptr;
    // The model is gone by now: nothing that destroying the widgets sends may reach it.
    for (auto& form : m_forms) form->detach();
    for (auto& timer : m_timers) timer->detach();
    m_forms.clear();
    m_timers.clear();
}

QWidget* QtPlatform::widget_of(const Control& control) const {
    FormPeer* form = form_peer_of(control.form());
    ControlPeer* peer = form != nullptr ? form->peer_of(control) : nullptr;
    return peer != nullptr ? peer->widget() : nullptr;
}

QWidget* QtPlatform::window_of(const Form& form) const {
    FormPeer* peer = form_peer_of(form);
    return peer != nullptr ? peer->window() : nullptr;
}

FormPeer* QtPlatform::form_peer_of(const Form& form) const {
    for (const auto& peer : m_forms)
        if (&peer->form() == &form) return peer.get();
    return nullptr;
}

FormPeer* QtPlatform::form_peer_of_window(const QWidget* window) const {
    for (const auto& peer : m_forms)
        if (peer->window() == window) return peer.get();
    return nullptr;
}

QWidget* QtPlatform::active_window() const {
    if (m_app == nullptr || m_app->modal_owner() == nullptr) return nullptr;
    QWidget* window = window_of(*m_app->modal_owner());
    return window != nullptr && window->isVisible() ? window : nullptr;
}

void QtPlatform::attach(Form& form) {
    m_app = &form.app();
    if (form_peer_of(form) == nullptr)
        m_forms.push_back(std::make_unique<FormPeer>(form, *m_session));
}

void QtPlatform::attach(Timer& timer) {
    m_app = &timer.form().app();
    m_timers.push_back(std::make_unique<TimerPeer>(timer));
}

int QtPlatform::run_modal(const std::function<int()>& exec) {
    ++m_session->modal_depth;
    const int result = exec();
    // The box's owner is the active form again, in the window system too, unless another box
    // is still open.
    if (m_app != nullptr && m_app->modal_owner() != nullptr &&
        QApplication::activeModalWidget() == nullptr)
        if (FormPeer* owner = form_peer_of(*m_app->modal_owner())) owner->regain_activation();
    // The activation that closing the box hands back arrives after exec() has returned.
    QTimer::singleShot(0, m_router.get(), [this] { --m_session->modal_depth; });
    return result;
}

void QtPlatform::help(const std::string& native_file, HelpCommand command) {
    if (help_handler) help_handler(native_file, command);
}

void QtPlatform::beep() {
    QApplication::beep();
}

int QtPlatform::screen_ppi() const {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? qRound(screen->logicalDotsPerInch()) : 96;
}

void QtPlatform::quit() {
    // exit(), not quit(): Qt's quit() first asks every window to close, and ours refuse.
    if (QThread::currentThread()->loopLevel() > 0) {
        QCoreApplication::exit(0);
    } else {
        // Ended before the event loop started: it returns as soon as it runs.
        QMetaObject::invokeMethod(
            qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    }
}

} // namespace toolkit::qt
