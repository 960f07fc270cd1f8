#pragma once
// The Qt mirror of one control. This base mirrors what every control shares (its place, font and
// colour, hint, visibility, enabled state and cursor); the peer of the control's kind
// (control_peers.hpp) builds the widget, mirrors the kind's own properties with the widget's
// signals blocked, and turns the widget's user signals into the control's user entry points.
// No peer keeps a value that the program reads.
#include <memory>
#include <vector>

#include <QObject>
#include <QPalette>
#include <QWidget>

#include "toolkit/control.hpp"

namespace toolkit::qt {

class ControlPeer : public QObject, public Peer {
public:
    ~ControlPeer() override;

    Control& control() const { return m_control; }
    QWidget* widget() const { return m_widget; }
    // The widgets that take the keyboard focus for this control, in tab order.
    virtual std::vector<QWidget*> focus_widgets() const { return {}; }

    void update(Property property) final;
    // From now on no gesture reaches the model; called before the widgets are destroyed.
    virtual void detach() { m_attached = false; }

protected:
    // widget: the kind's widget, already a child of the control's parent widget.
    ControlPeer(Control& control, QWidget* widget);

    bool attached() const { return m_attached; }
    // Mirrors one of the kind's own properties; the others are not the kind's and are ignored.
    virtual void show(Property property) = 0;
    virtual void show_font();
    // The palette that the font's colour is set into: empty, so that every role is inherited.
    virtual QPalette own_palette() const { return {}; }
    // Controls without a look of their own (the sound player, the folder list) stay hidden.
    virtual bool never_shown() const { return false; }

private:
    friend std::unique_ptr<ControlPeer> make_control_peer(Control& control, QWidget* parent);
    // The widget takes the model's state and the control starts reporting to this peer.
    void start();
    void show_hint();
    void show_visible();

    Control& m_control;
    QWidget* m_widget;
    bool m_attached = true;
};

// The peer of the control's kind. parent: the widget of the control's parent, or the form's window.
std::unique_ptr<ControlPeer> make_control_peer(Control& control, QWidget* parent);

} // namespace toolkit::qt
