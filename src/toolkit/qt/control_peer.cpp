#include "toolkit/qt/control_peer.hpp"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QToolTip>

#include "toolkit/controls.hpp"
#include "toolkit/qt/convert.hpp"
#include "toolkit/qt/spin_edit.hpp"
#include "toolkit/qt/widgets.hpp"

namespace toolkit::qt {

namespace {

template <class Model> Model& as(Control& control) {
    return static_cast<Model&>(control);
}

QString joined_lines(const std::vector<Sjis>& lines) {
    QStringList rows;
    for (const auto& line : lines) rows << qstring(line);
    return rows.join(QLatin1Char('\n'));
}

bool never_shown(Kind kind) {
    return kind == Kind::MediaPlayer || kind == Kind::DirectoryListBox;
}

} // namespace

ControlPeer::ControlPeer(Control& control, QWidget* parent) : m_control(control) {
    m_widget = build(parent);
    m_widget->setObjectName(QString::fromStdString(control.name()));
    const Rect& r = control.bounds();
    m_widget->setGeometry(r.left, r.top, r.width, r.height);
    show_font();
    show_hint();
    m_widget->setEnabled(control.enabled());
    m_widget->setVisible(control.visible() && !never_shown(control.kind()));
    if (control.cursor() == Cursor::Hand) m_widget->setCursor(Qt::PointingHandCursor);
    for (QWidget* focus : focus_widgets())
        if (control.tab_order() < 0) focus->setFocusPolicy(Qt::NoFocus);
    connect_gestures();
    control.attach_peer(this);
}

ControlPeer::~ControlPeer() {
    if (m_attached) m_control.attach_peer(nullptr);
}

void ControlPeer::detach() {
    m_attached = false;
    if (auto* spin = dynamic_cast<SpinEditWidget*>(m_widget)) spin->detach();
}

QWidget* ControlPeer::build(QWidget* parent) {
    switch (m_control.kind()) {
    case Kind::Label: {
        auto* label = new QLabel(parent);
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        m_widget = label;
        break;
    }
    case Kind::Button:
        m_widget = new QPushButton(parent);
        break;
    case Kind::BitButton:
        m_widget = new GlyphButton(parent);
        break;
    case Kind::CheckBox:
        m_widget = new QCheckBox(parent);
        break;
    case Kind::Edit: {
        auto* edit = new QLineEdit(parent);
        edit->setReadOnly(true);
        m_widget = edit;
        break;
    }
    case Kind::Memo: {
        auto* memo = new QPlainTextEdit(parent);
        memo->setReadOnly(true);
        memo->setVerticalScrollBarPolicy(m_control.vertical_scroll() ? Qt::ScrollBarAlwaysOn
                                                                     : Qt::ScrollBarAsNeeded);
        memo->viewport()->installEventFilter(this);
        if (m_control.cursor() == Cursor::Hand) memo->viewport()->setCursor(Qt::PointingHandCursor);
        m_widget = memo;
        break;
    }
    case Kind::Panel: {
        auto* panel = new PanelWidget(parent);
        QPalette face;
        face.setColor(QPalette::Window, qcolor(colors::button_face));
        panel->setPalette(face);
        m_widget = panel;
        break;
    }
    case Kind::PictureBox:
        m_widget = new PictureWidget(parent);
        break;
    case Kind::ListBox: {
        auto* list = new QListWidget(parent);
        list->setSortingEnabled(false);
        list->setUniformItemSizes(true);
        m_widget = list;
        break;
    }
    case Kind::RadioGroup:
        m_widget = new QGroupBox(parent);
        break;
    case Kind::SpinEdit:
        m_widget = new SpinEditWidget(as<SpinEdit>(m_control), parent);
        break;
    case Kind::MediaPlayer:
    case Kind::DirectoryListBox:
        m_widget = new QWidget(parent);
        break;
    }
    show_caption();
    show_text();
    show_checked();
    show_picture();
    show_items();
    return m_widget;
}

void ControlPeer::connect_gestures() {
    switch (m_control.kind()) {
    case Kind::Button:
    case Kind::BitButton:
        connect(static_cast<QPushButton*>(m_widget), &QPushButton::clicked, this, [this] {
            if (m_attached) as<Button>(m_control).user_click();
        });
        break;
    case Kind::CheckBox:
        connect(static_cast<QCheckBox*>(m_widget), &QCheckBox::clicked, this, [this] {
            if (!m_attached) return;
            as<CheckBox>(m_control).user_click();
            show_checked();
        });
        break;
    default:
        break;
    }
}

bool ControlPeer::eventFilter(QObject*, QEvent* event) {
    // Only the memo's viewport is watched: a click is a press and a release inside it.
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonRelease)
        return false;
    const auto& mouse = static_cast<QMouseEvent&>(*event);
    if (mouse.button() != Qt::LeftButton) return false;
    if (event->type() == QEvent::MouseButtonPress) {
        m_memo_pressed = true;
        return false;
    }
    const auto* viewport = static_cast<QPlainTextEdit*>(m_widget)->viewport();
    const bool inside = viewport->rect().contains(mouse.position().toPoint());
    const bool clicked = m_memo_pressed && inside;
    m_memo_pressed = false;
    if (clicked && m_attached) as<Memo>(m_control).user_click();
    return false;
}

std::vector<QWidget*> ControlPeer::focus_widgets() const {
    switch (m_control.kind()) {
    case Kind::Button:
    case Kind::BitButton:
    case Kind::CheckBox:
    case Kind::Edit:
    case Kind::Memo:
    case Kind::ListBox:
        return {m_widget};
    case Kind::SpinEdit:
        return {static_cast<SpinEditWidget*>(m_widget)->line_edit()};
    case Kind::RadioGroup:
        return {m_radios.begin(), m_radios.end()};
    default:
        return {};
    }
}

void ControlPeer::update(Property property) {
    const QSignalBlocker blocker(m_widget);
    switch (property) {
    case Property::Caption:
        show_caption();
        break;
    case Property::Text:
        show_text();
        break;
    case Property::Checked:
        show_checked();
        break;
    case Property::Visible:
        m_widget->setVisible(m_control.visible() && !never_shown(m_control.kind()));
        break;
    case Property::Enabled:
        m_widget->setEnabled(m_control.enabled());
        break;
    case Property::Font:
    case Property::FontColor:
        show_font();
        break;
    case Property::Hint:
    case Property::ShowHint:
        show_hint();
        break;
    case Property::Picture:
        show_picture();
        break;
    case Property::Items:
        show_items();
        break;
    case Property::ItemIndex:
        show_item_index();
        break;
    case Property::Bounds: {
        const Rect& r = m_control.bounds();
        m_widget->setGeometry(r.left, r.top, r.width, r.height);
        break;
    }
    case Property::Color:
    case Property::Active:
    case Property::Front:
        break;
    }
}

void ControlPeer::show_caption() {
    switch (m_control.kind()) {
    case Kind::Label:
        static_cast<QLabel*>(m_widget)->setText(qstring(as<Label>(m_control).caption()));
        break;
    case Kind::Button:
    case Kind::BitButton:
        static_cast<QPushButton*>(m_widget)->setText(qstring(as<Button>(m_control).caption()));
        break;
    case Kind::CheckBox:
        static_cast<QCheckBox*>(m_widget)->setText(qstring(as<CheckBox>(m_control).caption()));
        break;
    case Kind::Panel:
        static_cast<PanelWidget*>(m_widget)->set_caption(qstring(as<Panel>(m_control).caption()));
        break;
    case Kind::RadioGroup:
        static_cast<QGroupBox*>(m_widget)->setTitle(qstring(as<RadioGroup>(m_control).caption()));
        break;
    default:
        break;
    }
}

void ControlPeer::show_text() {
    switch (m_control.kind()) {
    case Kind::Edit: {
        auto* edit = static_cast<QLineEdit*>(m_widget);
        edit->setText(qstring(as<Edit>(m_control).text()));
        edit->setCursorPosition(0); // show the beginning, as a Windows edit box does
        edit->setAccessibleName(edit->text());
        break;
    }
    case Kind::Memo:
        static_cast<QPlainTextEdit*>(m_widget)->setPlainText(
            joined_lines(as<Memo>(m_control).lines()));
        break;
    case Kind::SpinEdit:
        static_cast<SpinEditWidget*>(m_widget)->show_model_text();
        break;
    default:
        break;
    }
}

void ControlPeer::show_checked() {
    if (m_control.kind() != Kind::CheckBox) return;
    const QSignalBlocker blocker(m_widget);
    static_cast<QCheckBox*>(m_widget)->setChecked(as<CheckBox>(m_control).checked());
}

void ControlPeer::show_font() {
    const Font& font = m_control.font();
    m_widget->setFont(qfont(font));
    // An empty palette inherits every role; only an explicit colour overrides the text roles,
    // and only for the enabled states, so that a disabled control still looks disabled.
    QPalette palette;
    if (m_control.kind() == Kind::Panel)
        palette.setColor(QPalette::Window, qcolor(colors::button_face));
    if (!font.color.system_window_text) {
        for (auto group : {QPalette::Active, QPalette::Inactive})
            for (auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
                palette.setColor(group, role, qcolor(font.color));
    }
    m_widget->setPalette(palette);
    if (m_control.kind() == Kind::RadioGroup) place_radio_buttons();
}

void ControlPeer::show_hint() {
    const bool shown = m_control.hint_shown();
    m_widget->setAccessibleDescription(shown ? qstring(m_control.hint()) : QString());
    // A hint that the program switches off while it is up goes away at once.
    if (!shown && QToolTip::isVisible() && m_widget->underMouse()) QToolTip::hideText();
}

void ControlPeer::show_picture() {
    if (m_control.kind() == Kind::BitButton) {
        const auto& glyph = as<BitButton>(m_control).glyph();
        static_cast<GlyphButton*>(m_widget)->set_glyph(glyph ? qimage(*glyph) : QImage());
    } else if (m_control.kind() == Kind::PictureBox) {
        const auto& picture = as<PictureBox>(m_control).picture();
        static_cast<PictureWidget*>(m_widget)->set_image(picture ? qimage(*picture) : QImage());
    }
}

void ControlPeer::show_items() {
    if (m_control.kind() == Kind::ListBox) {
        auto* list = static_cast<QListWidget*>(m_widget);
        list->clear();
        for (const auto& item : as<ListBox>(m_control).items()) list->addItem(qstring(item));
        return;
    }
    if (m_control.kind() != Kind::RadioGroup) return;
    for (QRadioButton* radio : m_radios) delete radio;
    m_radios.clear();
    const auto& items = as<RadioGroup>(m_control).items();
    for (std::size_t i = 0; i < items.size(); ++i) {
        auto* radio = new QRadioButton(qstring(items[i]), m_widget);
        radio->setObjectName(QString::fromStdString(m_control.name()) + QString::number(i));
        connect(radio, &QRadioButton::toggled, this, [this, i](bool on) {
            if (!on || !m_attached) return;
            as<RadioGroup>(m_control).user_select(static_cast<int>(i));
            show_item_index(); // the model may keep its choice; the buttons follow it
        });
        m_radios.push_back(radio);
    }
    show_item_index();
    place_radio_buttons();
}

void ControlPeer::show_item_index() {
    if (m_control.kind() != Kind::RadioGroup) return;
    const int index = as<RadioGroup>(m_control).item_index();
    for (std::size_t i = 0; i < m_radios.size(); ++i) {
        const QSignalBlocker blocker(m_radios[i]);
        m_radios[i]->setChecked(static_cast<int>(i) == index);
    }
}

void ControlPeer::place_radio_buttons() {
    if (m_radios.empty()) return;
    // One column below the caption, the rows sharing the height evenly, as the original
    // radio group arranges its buttons.
    const int count = static_cast<int>(m_radios.size());
    const int text_height = m_control.font().height;
    const int free = m_widget->height() - text_height - 5;
    const int row = std::max(1, free / count);
    const int top = text_height + 1 + (free % count) / 2;
    for (int i = 0; i < count; ++i)
        m_radios[i]->setGeometry(8, top + i * row, m_widget->width() - 10, row);
}

} // namespace toolkit::qt
