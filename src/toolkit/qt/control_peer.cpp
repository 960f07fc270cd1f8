/*
 * Ties a control of the model to a Qt widget, with state flowing from the model to the widget.
 * make_control_peer() picks the peer class by kind, builds it and calls start(), which copies the
 * whole state and then attaches the peer to the control. From then on update() mirrors one
 * property at a time, handling the shared ones here and leaving the rest to the kind's show().
 * After detach() the destructor no longer touches the control.
 */
#include "toolkit/qt/control_peer.hpp"

#include <QSignalBlocker>
#include <QToolTip>

#include "toolkit/controls.hpp"
#include "toolkit/qt/control_peers.hpp"
#include "toolkit/qt/convert.hpp"

namespace toolkit::qt {

// The widget belongs to its Qt parent, which deletes it; the peer only keeps a pointer.
ControlPeer::ControlPeer(Control& control, QWidget* widget)
    : m_control(control), m_widget(widget) {}

ControlPeer::~ControlPeer() {
    if (m_attached) m_control.attach_peer(nullptr);
}

// Separate from the constructor because show(), show_font() and never_shown() are virtual and
// would not reach the derived class from there.
void ControlPeer::start() {
    // ItemIndex is not listed because the peers that mirror it set it along with Items. Radio
    // buttons are also created in this loop, so it must run before focus_widgets() is asked below.
    for (Property own :
         {Property::Caption, Property::Text, Property::Checked, Property::Picture, Property::Items})
        show(own);
    m_widget->setObjectName(QString::fromStdString(m_control.name()));
    const Rect& r = m_control.bounds();
    // The size must be set before show_font(), where a radio group lays out its buttons from the
    // widget's height and width.
    m_widget->setGeometry(r.left, r.top, r.width, r.height);
    show_font();
    show_hint();
    m_widget->setEnabled(m_control.enabled());
    show_visible();
    if (m_control.cursor() == Cursor::Hand) m_widget->setCursor(Qt::PointingHandCursor);
    for (QWidget* focus : focus_widgets())
        if (m_control.tab_order() < 0) focus->setFocusPolicy(Qt::NoFocus);
    m_control.attach_peer(this);
}

void ControlPeer::update(Property property) {
    // This silences only the widget itself. Child widgets with connections of their own, such as
    // radio buttons, need their own blockers.
    const QSignalBlocker blocker(m_widget);
    switch (property) {
    case Property::Visible:
        show_visible();
        break;
    case Property::Enabled:
        m_widget->setEnabled(m_control.enabled());
        break;
    case Property::FontColor:
        show_font();
        break;
    case Property::Hint:
    case Property::ShowHint:
        show_hint();
        break;
    default:
        show(property);
        break;
    }
}

void ControlPeer::show_visible() {
    m_widget->setVisible(m_control.visible() && !never_shown());
}

void ControlPeer::show_font() {
    const Font& font = m_control.font();
    m_widget->setFont(qfont(font));
    // Only an explicit colour overrides the text roles, and only for the enabled states, so that
    // a disabled control still looks disabled.
    QPalette palette = own_palette();
    if (!font.color.system_window_text) {
        for (auto group : {QPalette::Active, QPalette::Inactive})
            for (auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
                palette.setColor(group, role, qcolor(font.color));
    }
    // Set even without an explicit colour: the palette from own_palette() then replaces an earlier
    // one, and the roles it leaves open are inherited again.
    m_widget->setPalette(palette);
}

// The tooltip is shared by the whole application, so it is hidden only while the mouse is over
// this widget; otherwise it may belong to another control.
void ControlPeer::show_hint() {
    const bool shown = m_control.hint_shown();
    m_widget->setAccessibleDescription(shown ? qstring(m_control.hint()) : QString());
    // A hint that the program switches off while it is up goes away at once.
    if (!shown && QToolTip::isVisible() && m_widget->underMouse()) QToolTip::hideText();
}

namespace {

// The cast is unchecked: the caller must have matched kind() to Model first.
template <class Model> Model& as(Control& control) {
    return static_cast<Model&>(control);
}

// The switch has no default, so a compiler that checks enum switches can point out a new kind that
// lacks a case.
std::unique_ptr<ControlPeer> peer_of_kind(Control& control, QWidget* parent) {
    // The one place that looks at the kind: each kind has its own peer class.
    switch (control.kind()) {
    case Kind::Label:
        return std::make_unique<LabelPeer>(as<Label>(control), parent);
    case Kind::Button:
        return std::make_unique<ButtonPeer>(as<Button>(control), parent);
    case Kind::BitButton:
        return std::make_unique<BitButtonPeer>(as<BitButton>(control), parent);
    case Kind::CheckBox:
        return std::make_unique<CheckBoxPeer>(as<CheckBox>(control), parent);
    case Kind::Edit:
        return std::make_unique<EditPeer>(as<Edit>(control), parent);
    case Kind::Memo:
        return std::make_unique<MemoPeer>(as<Memo>(control), parent);
    case Kind::Panel:
        return std::make_unique<PanelPeer>(as<Panel>(control), parent);
    case Kind::PictureBox:
        return std::make_unique<PictureBoxPeer>(as<PictureBox>(control), parent);
    case Kind::ListBox:
        return std::make_unique<ListBoxPeer>(as<ListBox>(control), parent);
    case Kind::RadioGroup:
        return std::make_unique<RadioGroupPeer>(as<RadioGroup>(control), parent);
    case Kind::SpinEdit:
        return std::make_unique<SpinEditPeer>(as<SpinEdit>(control), parent);
    case Kind::MediaPlayer:
    case Kind::DirectoryListBox:
        return std::make_unique<InvisiblePeer>(control, parent);
    }
    return nullptr;
}

} // namespace

std::unique_ptr<ControlPeer> make_control_peer(Control& control, QWidget* parent) {
    std::unique_ptr<ControlPeer> peer = peer_of_kind(control, parent);
    peer->start();
    return peer;
}

} // namespace toolkit::qt
