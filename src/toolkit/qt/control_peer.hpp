#pragma once
// The Qt mirror of one control: it builds the widget for the control's kind, copies the
// model's values into it with the widget's signals blocked, and turns the widget's user
// signals into the control's user entry points. It keeps no value that the program reads.
#include <vector>

#include <QObject>
#include <QWidget>

#include "toolkit/control.hpp"

class QRadioButton;

namespace toolkit::qt {

class ControlPeer final : public QObject, public Peer {
public:
    // parent: the widget of the control's parent, or the form's window.
    ControlPeer(Control& control, QWidget* parent);
    ~ControlPeer() override;

    Control& control() const { return m_control; }
    QWidget* widget() const { return m_widget; }
    // The widgets that take the keyboard focus for this control, in tab order.
    std::vector<QWidget*> focus_widgets() const;

    void update(Property property) override;
    // From now on no gesture reaches the model; called before the widgets are destroyed.
    void detach();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* build(QWidget* parent);
    void connect_gestures();
    void show_caption();
    void show_text();
    void show_checked();
    void show_font();
    void show_hint();
    void show_picture();
    void show_items();
    void show_item_index();
    void place_radio_buttons();

    Control& m_control;
    QWidget* m_widget = nullptr;
    std::vector<QRadioButton*> m_radios;
    bool m_attached = true;
    bool m_memo_pressed = false;
};

} // namespace toolkit::qt
