#pragma once
// The whole-number box: a line edit with two small arrow buttons at its right edge. It passes
// every key, edit, step and departure of the focus to the model's spin edit and shows the
// model's text; the range checks and the beep are the model's. A QSpinBox would clamp and
// reformat on its own, which the program must not see.
#include <QLineEdit>
#include <QToolButton>
#include <QWidget>

namespace toolkit {
class SpinEdit;
}

namespace toolkit::qt {

class SpinEditWidget final : public QWidget {
public:
    SpinEditWidget(SpinEdit& model, QWidget* parent);
    QLineEdit* line_edit() const { return m_edit; }
    QToolButton* up_button() const { return m_up; }
    QToolButton* down_button() const { return m_down; }

    void show_model_text();              // mirrors the model's text without raising anything
    void detach() { m_model = nullptr; } // no gesture reaches the model after this

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool key_pressed(QKeyEvent& event);
    bool input_method(QInputMethodEvent& event);
    void focus_lost();

    SpinEdit* m_model;
    QLineEdit* m_edit;
    QToolButton* m_up;
    QToolButton* m_down;
};

} // namespace toolkit::qt
