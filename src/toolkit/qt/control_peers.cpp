/*
 * Builds the widget for each kind of control and connects the two directions between it and the
 * model. A user's gesture goes from a Qt signal or event to a user_ method of the model, unless
 * the peer is detached. Where the model may refuse or change the choice, the peer then reads the
 * model back and corrects the widget. Changes by the program arrive through show(), and the
 * helpers that are also called from gestures block signals themselves so that a correction is not
 * taken for a new gesture.
 */
#include "toolkit/qt/control_peers.hpp"

#include <algorithm>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

#include "toolkit/qt/convert.hpp"
#include "toolkit/qt/spin_edit.hpp"
#include "toolkit/qt/widgets.hpp"

namespace toolkit::qt {

namespace {

// Plain text is forced because QLabel would otherwise guess the format and could read a caption
// with tags as rich text.
QLabel* new_label(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

// The read-only state is taken once, here; show() mirrors only the text later.
QLineEdit* new_edit(const Edit& edit, QWidget* parent) {
    auto* view = new QLineEdit(parent);
    view->setReadOnly(edit.read_only());
    return view;
}

QPlainTextEdit* new_memo(const Memo& memo, QWidget* parent) {
    auto* view = new QPlainTextEdit(parent);
    view->setReadOnly(memo.read_only());
    view->setVerticalScrollBarPolicy(memo.vertical_scroll() ? Qt::ScrollBarAlwaysOn
                                                            : Qt::ScrollBarAsNeeded);
    // The viewport has a cursor of its own, so the one start() sets on the outer widget would not
    // appear over the text.
    if (memo.cursor() == Cursor::Hand) view->viewport()->setCursor(Qt::PointingHandCursor);
    return view;
}

QListWidget* new_list(QWidget* parent) {
    auto* list = new QListWidget(parent);
    // Rows must stay in the model's order, since the row number is passed to the model as the item
    // index.
    list->setSortingEnabled(false);
    list->setUniformItemSizes(true);
    return list;
}

// Separators go only between lines: "a" and "b" give "a\nb", and an empty list gives an empty
// string.
QString joined_lines(const std::vector<Sjis>& lines) {
    QStringList rows;
    for (const auto& line : lines) rows << qstring(line);
    return rows.join(QLatin1Char('\n'));
}

// Without a picture the result is a null image, so a picture that was removed does not stay on the
// widget.
QImage image_of(const std::shared_ptr<const media::Picture>& picture) {
    return picture ? qimage(*picture) : QImage();
}

} // namespace

LabelPeer::LabelPeer(Label& label, QWidget* parent) : PeerOf(label, new_label(parent)) {}

void LabelPeer::show(Property property) {
    if (property == Property::Caption) view()->setText(qstring(model().caption()));
}

ButtonPeer::ButtonPeer(Button& button, QWidget* parent) : PeerOf(button, new QPushButton(parent)) {
    // Passing the peer as context ends the connection when the peer is destroyed; attached()
    // covers the time between detach() and then.
    connect(view(), &QPushButton::clicked, this, [this] {
        if (attached()) model().user_click();
    });
}

void ButtonPeer::show(Property property) {
    if (property == Property::Caption) view()->setText(qstring(model().caption()));
}

BitButtonPeer::BitButtonPeer(BitButton& button, QWidget* parent)
    : PeerOf(button, new GlyphButton(parent)) {
    connect(view(), &QPushButton::clicked, this, [this] {
        if (attached()) model().user_click();
    });
}

void BitButtonPeer::show(Property property) {
    if (property == Property::Caption) view()->setText(qstring(model().caption()));
    if (property == Property::Picture) view()->set_glyph(image_of(model().glyph()));
}

CheckBoxPeer::CheckBoxPeer(CheckBox& box, QWidget* parent) : PeerOf(box, new QCheckBox(parent)) {
    // clicked comes from the user and not from setChecked(). Qt has already flipped the box by
    // now, so if the model stays unchecked, show_checked() takes the mark away again.
    connect(view(), &QCheckBox::clicked, this, [this] {
        if (!attached()) return;
        model().user_click();
        show_checked();
    });
}

void CheckBoxPeer::show(Property property) {
    if (property == Property::Caption) view()->setText(qstring(model().caption()));
    if (property == Property::Checked) show_checked();
}

void CheckBoxPeer::show_checked() {
    // Needed here because the click handler calls this outside update(), where nothing else blocks
    // the signals.
    const QSignalBlocker blocker(view());
    view()->setChecked(model().checked());
}

EditPeer::EditPeer(Edit& edit, QWidget* parent) : PeerOf(edit, new_edit(edit, parent)) {
    // textEdited, unlike textChanged, is not sent for setText(), so text set by the program never
    // comes back as typing.
    connect(view(), &QLineEdit::textEdited, this, [this](const QString& typed) {
        if (attached()) model().user_type_unicode(typed.toStdString());
    });
}

void EditPeer::show(Property property) {
    if (property != Property::Text) return;
    // A non-empty exact() is read as UTF-8 and wins over text(), whose code page 932 cannot hold
    // every Unicode character.
    const QString text =
        model().exact().empty() ? qstring(model().text()) : QString::fromStdString(model().exact());
    if (view()->text() == text) return; // the user's own typing: keep the cursor where it is
    view()->setText(text);
    view()->setCursorPosition(0); // show the beginning, as a Windows edit box does
    view()->setAccessibleName(view()->text());
}

MemoPeer::MemoPeer(Memo& memo, QWidget* parent) : PeerOf(memo, new_memo(memo, parent)) {
    // Mouse events over the text go to the viewport, not to the QPlainTextEdit, so the filter has
    // to sit there.
    view()->viewport()->installEventFilter(this);
}

void MemoPeer::show(Property property) {
    if (property == Property::Text) view()->setPlainText(joined_lines(model().lines()));
}

// Each path returns false, so the text area still handles the event itself, for example to select
// text.
bool MemoPeer::eventFilter(QObject*, QEvent* event) {
    // Only the viewport is watched: a click is a press and a release inside it.
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonRelease)
        return false;
    const auto& mouse = static_cast<QMouseEvent&>(*event);
    if (mouse.button() != Qt::LeftButton) return false;
    if (event->type() == QEvent::MouseButtonPress) {
        m_pressed = true;
        return false;
    }
    // Qt sends the release to the widget that was pressed even when the mouse has left it. A press
    // inside, a drag out and a release there is therefore no click, but it still clears m_pressed.
    const bool inside = view()->viewport()->rect().contains(mouse.position().toPoint());
    const bool clicked = m_pressed && inside;
    m_pressed = false;
    if (clicked && attached()) model().user_click();
    return false;
}

PanelPeer::PanelPeer(Panel& panel, QWidget* parent) : PeerOf(panel, new PanelWidget(parent)) {}

void PanelPeer::show(Property property) {
    if (property == Property::Caption) view()->set_caption(qstring(model().caption()));
}

// With its own Window colour a panel does not inherit the one of its parent.
QPalette PanelPeer::own_palette() const {
    QPalette face;
    face.setColor(QPalette::Window, qcolor(colors::button_face));
    return face;
}

PictureBoxPeer::PictureBoxPeer(PictureBox& box, QWidget* parent)
    : PeerOf(box, new PictureWidget(parent)) {}

void PictureBoxPeer::show(Property property) {
    if (property == Property::Picture) view()->set_image(image_of(model().picture()));
}

ListBoxPeer::ListBoxPeer(ListBox& list, QWidget* parent) : PeerOf(list, new_list(parent)) {
    // This signal also follows changes made in code, so show_item_index() blocks it. A negative
    // row means that no row is current and is not a choice.
    connect(view(), &QListWidget::currentRowChanged, this, [this](int row) {
        if (!attached() || row < 0) return;
        model().user_select(row);
        show_item_index(); // the model may keep its row; the list follows it
    });
}

void ListBoxPeer::show(Property property) {
    if (property == Property::Items) {
        view()->clear();
        for (const auto& item : model().items()) view()->addItem(qstring(item));
    }
    // Clearing the list loses the current row, so the index is set again after the refill.
    if (property == Property::Items || property == Property::ItemIndex) show_item_index();
}

void ListBoxPeer::show_item_index() {
    const QSignalBlocker blocker(view());
    // An index of -1 leaves the list without a current row.
    view()->setCurrentRow(model().item_index());
}

RadioGroupPeer::RadioGroupPeer(RadioGroup& group, QWidget* parent)
    : PeerOf(group, new QGroupBox(parent)) {}

// The buttons exist only once show_items() has run, and they are replaced whenever the items
// change.
std::vector<QWidget*> RadioGroupPeer::focus_widgets() const {
    return {m_radios.begin(), m_radios.end()};
}

void RadioGroupPeer::show(Property property) {
    if (property == Property::Caption) view()->setTitle(qstring(model().caption()));
    if (property == Property::Items) show_items();
    if (property == Property::ItemIndex) show_item_index();
}

void RadioGroupPeer::show_font() {
    // The rows are placed by the font's height, so a font update lays them out again.
    ControlPeer::show_font();
    place_radio_buttons();
}

void RadioGroupPeer::show_items() {
    for (QRadioButton* radio : m_radios) delete radio;
    m_radios.clear();
    const auto& items = model().items();
    for (std::size_t i = 0; i < items.size(); ++i) {
        auto* radio = new QRadioButton(qstring(items[i]), view());
        radio->setObjectName(
            QStringLiteral("%1.item%2").arg(QString::fromStdString(model().name())).arg(i));
        connect(radio, &QRadioButton::toggled, this, [this, i](bool on) {
            // One choice toggles two buttons, the old one off and the new one on; only the one
            // going on is reported, so the model hears of it once.
            if (!on || !attached()) return;
            model().user_select(static_cast<int>(i));
            show_item_index(); // the model may keep its choice; the buttons follow it
        });
        m_radios.push_back(radio);
    }
    // The new buttons start unchecked and without a place, so both steps must follow the loop.
    show_item_index();
    place_radio_buttons();
}

void RadioGroupPeer::show_item_index() {
    const int index = model().item_index();
    for (std::size_t i = 0; i < m_radios.size(); ++i) {
        const QSignalBlocker blocker(m_radios[i]);
        // An exclusive button cannot be unchecked by itself, and the model may choose none.
        m_radios[i]->setAutoExclusive(false);
        // Each button is set explicitly, as switching one on while it is not exclusive does not
        // switch off the others. Index 1 of three gives off, on, off; -1 gives none.
        m_radios[i]->setChecked(static_cast<int>(i) == index);
        m_radios[i]->setAutoExclusive(true);
    }
}

void RadioGroupPeer::place_radio_buttons() {
    // Also keeps count from being zero in the divisions below.
    if (m_radios.empty()) return;
    // One column below the caption, the rows sharing the height evenly, as the original
    // radio group arranges its buttons.
    const int count = static_cast<int>(m_radios.size());
    const int text_height = model().font().height;
    // With a height of 100, a font height of 12 and three items, 83 pixels are free: rows of 27,
    // and half of the 2 left over moves the top from 13 to 14. The buttons start at 14, 41 and 68.
    // In a box that is too low, a row still gets 1 pixel.
    const int free = view()->height() - text_height - 5;
    const int row = std::max(1, free / count);
    const int top = text_height + 1 + (free % count) / 2;
    for (int i = 0; i < count; ++i)
        m_radios[i]->setGeometry(8, top + i * row, view()->width() - 10, row);
}

SpinEditPeer::SpinEditPeer(SpinEdit& spin, QWidget* parent)
    : PeerOf(spin, new SpinEditWidget(spin, parent)) {}

std::vector<QWidget*> SpinEditPeer::focus_widgets() const {
    // The focus goes to the line edit inside the widget, so the tab order and the focus policy
    // must apply to that.
    return {view()->line_edit()};
}

// The widget was given the model itself, so clearing the peer's flag alone would not reach it; it
// has to be detached as well.
void SpinEditPeer::detach() {
    ControlPeer::detach();
    view()->detach();
}

void SpinEditPeer::show(Property property) {
    if (property == Property::Text) view()->show_model_text();
}

// A plain widget gives the shared code in start() and update() something to work on, while
// never_shown() keeps it hidden even if the control is visible.
InvisiblePeer::InvisiblePeer(Control& control, QWidget* parent)
    : ControlPeer(control, new QWidget(parent)) {}

} // namespace toolkit::qt
