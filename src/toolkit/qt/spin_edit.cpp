#include "toolkit/qt/spin_edit.hpp"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QSignalBlocker>

#include "toolkit/controls.hpp"
#include "toolkit/qt/convert.hpp"

namespace toolkit::qt {

namespace {
constexpr int kArrowWidth = 15;

QToolButton* make_arrow(QWidget* parent, Qt::ArrowType arrow, const char* accessible_name) {
    auto* button = new QToolButton(parent);
    button->setArrowType(arrow);
    button->setAutoRepeat(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setAccessibleName(QString::fromUtf8(accessible_name));
    return button;
}

// Characters that a Windows edit box receives as typed characters. Delete arrives in Qt as
// U+007F but is an editing key there, never a character, so it is left to the line edit.
bool is_typed_character(char32_t c) {
    return c != 0x7F;
}
} // namespace

SpinEditWidget::SpinEditWidget(SpinEdit& model, QWidget* parent)
    : QWidget(parent), m_model(&model), m_edit(new QLineEdit(this)),
      m_up(make_arrow(this, Qt::UpArrow, "ふやす")),
      m_down(make_arrow(this, Qt::DownArrow, "へらす")) {
    setFocusProxy(m_edit);
    m_edit->installEventFilter(this);
    m_edit->setTextMargins(0, 0, kArrowWidth, 0);
    m_up->raise();
    m_down->raise();
    show_model_text();
    connect(m_edit, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (m_model == nullptr) return;
        m_model->user_type(text::from_utf8(text.toStdString()));
        show_model_text();
    });
    const auto step = [this](int delta) {
        // Pressing an arrow puts the focus into the box, as the original control does.
        if (m_model == nullptr) return;
        m_edit->setFocus(Qt::MouseFocusReason);
        m_model->user_step(delta);
        show_model_text();
    };
    connect(m_up, &QToolButton::clicked, this, [step] { step(+1); });
    connect(m_down, &QToolButton::clicked, this, [step] { step(-1); });
}

void SpinEditWidget::show_model_text() {
    if (m_model == nullptr) return;
    const QString text = qstring(m_model->text());
    if (m_edit->text() == text) return;
    const QSignalBlocker blocker(m_edit);
    m_edit->setText(text);
}

void SpinEditWidget::resizeEvent(QResizeEvent*) {
    m_edit->setGeometry(rect());
    const int half = (height() - 4) / 2;
    m_up->setGeometry(width() - kArrowWidth - 2, 2, kArrowWidth, half);
    m_down->setGeometry(width() - kArrowWidth - 2, 2 + half, kArrowWidth, height() - 4 - half);
}

bool SpinEditWidget::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_edit || m_model == nullptr) return false;
    switch (event->type()) {
    case QEvent::KeyPress:
        return key_pressed(static_cast<QKeyEvent&>(*event));
    case QEvent::InputMethod:
        return input_method(static_cast<QInputMethodEvent&>(*event));
    case QEvent::FocusOut:
        focus_lost();
        return false;
    default:
        return false;
    }
}

bool SpinEditWidget::key_pressed(QKeyEvent& event) {
    if (event.key() == Qt::Key_Up || event.key() == Qt::Key_Down) {
        m_model->user_step(event.key() == Qt::Key_Up ? +1 : -1);
        show_model_text();
        return true;
    }
    for (const char32_t c : event.text().toUcs4()) {
        if (is_typed_character(c) && !m_model->user_key(c)) return true; // refused: swallowed
    }
    return false; // the line edit applies it; textEdited reports the result
}

bool SpinEditWidget::input_method(QInputMethodEvent& event) {
    const QString commit = event.commitString();
    if (commit.isEmpty()) return false;
    QString accepted;
    for (const char32_t c : commit.toUcs4()) {
        if (m_model->user_key(c)) accepted += QString::fromUcs4(&c, 1);
    }
    if (accepted == commit) return false;
    QInputMethodEvent filtered(event.preeditString(), event.attributes());
    filtered.setCommitString(accepted, event.replacementStart(), event.replacementLength());
    QCoreApplication::sendEvent(m_edit, &filtered);
    return true;
}

void SpinEditWidget::focus_lost() {
    // Only a move to another control of the same, still visible window counts as leaving;
    // hiding the window or switching to another one keeps the text as typed.
    const QWidget* next = QApplication::focusWidget();
    if (next == nullptr || next == m_edit || !window()->isVisible()) return;
    if (next->window() != window()) return;
    m_model->user_leave();
    show_model_text();
}

} // namespace toolkit::qt
