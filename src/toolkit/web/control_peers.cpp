/*
 * Chooses the peer for a control and mirrors the properties that belong to its kind.
 * make_control_peer looks at the kind once; after that each visible kind's peer reads its control
 * through model(), already in the right type. show() is told only which property to mirror and
 * fetches the current value itself, and a property foreign to the kind causes no page call. Text
 * turns from code page 932 into UTF-8 on the way, and lists travel as one string. A choice made on
 * the page goes to the model first, and the index the model then holds goes back to the page.
 */
#include "toolkit/web/control_peers.hpp"

#include <memory>
#include <string>
#include <vector>

#include "toolkit/web/page_calls.hpp"

namespace toolkit::web {
namespace {

std::string utf8(const Sjis& s) {
    return text::to_utf8(s);
}

// The separator goes before every line except the first: three lines give two line feeds. No lines
// at all and a single empty line both come out as an empty string, so the page cannot tell these
// two apart.
std::string joined(const std::vector<Sjis>& lines) {
    std::string all;
    for (std::size_t i = 0; i < lines.size(); ++i) all += (i ? "\n" : "") + utf8(lines[i]);
    return all;
}

// Null and empty pictures both become a null pointer with size 0 by 0, so a caller need not test
// first unless it wants no call at all, as BitButtonPeer does.
void show_picture(int id, const std::shared_ptr<const media::Picture>& picture) {
    if (picture && !picture->empty())
        page::set_picture(id, picture->pixels.data(), picture->stored_width,
                          picture->stored_height);
    else
        page::set_picture(id, nullptr, 0, 0);
}

// Nothing is checked at run time; the cast is right only while each Kind value stands for the
// control class named beside it in the switch below.
template <class C> C& as(Control& control) {
    return static_cast<C&>(control);
}

} // namespace

// The one place the kind is looked at.
std::unique_ptr<ControlPeer> make_control_peer(Control& control, int id, int form, int parent) {
    // There is no default label, so the compiler can warn about a Kind added without a case.
    switch (control.kind()) {
    case Kind::Label:
        return std::make_unique<LabelPeer>(as<Label>(control), id, form, parent);
    case Kind::Button:
        return std::make_unique<ButtonPeer>(as<Button>(control), id, form, parent);
    case Kind::BitButton:
        return std::make_unique<BitButtonPeer>(as<BitButton>(control), id, form, parent);
    case Kind::CheckBox:
        return std::make_unique<CheckBoxPeer>(as<CheckBox>(control), id, form, parent);
    case Kind::Edit:
        return std::make_unique<EditPeer>(as<Edit>(control), id, form, parent);
    case Kind::Memo:
        return std::make_unique<MemoPeer>(as<Memo>(control), id, form, parent);
    case Kind::Panel:
        return std::make_unique<PanelPeer>(as<Panel>(control), id, form, parent);
    case Kind::PictureBox:
        return std::make_unique<PictureBoxPeer>(as<PictureBox>(control), id, form, parent);
    case Kind::ListBox:
        return std::make_unique<ListBoxPeer>(as<ListBox>(control), id, form, parent);
    case Kind::RadioGroup:
        return std::make_unique<RadioGroupPeer>(as<RadioGroup>(control), id, form, parent);
    case Kind::SpinEdit:
        return std::make_unique<SpinEditPeer>(as<SpinEdit>(control), id, form, parent);
    case Kind::MediaPlayer:
    case Kind::DirectoryListBox:
        // Leaves the switch for the shared return below, where a control without a visible form
        // still gets a peer, so the caller never receives a null pointer.
        break;
    }
    return std::make_unique<InvisiblePeer>(control, id, form, parent);
}

LabelPeer::LabelPeer(Label& label, int id, int form_id, int parent_id)
    : PeerOf(label, id, form_id, parent_id, "label") {}

// start() offers several properties that a label does not have, so passing over them in silence is
// normal and not an error.
void LabelPeer::show(Property property) {
    if (property == Property::Caption) page::set_text(id(), "caption", utf8(model().caption()));
}

ButtonPeer::ButtonPeer(Button& button, int id, int form_id, int parent_id)
    : PeerOf(button, id, form_id, parent_id, "button") {}

void ButtonPeer::show(Property property) {
    if (property == Property::Caption) page::set_text(id(), "caption", utf8(model().caption()));
}

BitButtonPeer::BitButtonPeer(BitButton& button, int id, int form_id, int parent_id)
    : PeerOf(button, id, form_id, parent_id, "bitbutton") {}

// The glyph is tested here although show_picture() tests it too: without this, a button with no
// glyph would send the 0 by 0 picture, while now it makes no picture call.
void BitButtonPeer::show(Property property) {
    if (property == Property::Caption)
        page::set_text(id(), "caption", utf8(model().caption()));
    else if (property == Property::Picture && model().glyph() && !model().glyph()->empty())
        show_picture(id(), model().glyph());
}

CheckBoxPeer::CheckBoxPeer(CheckBox& box, int id, int form_id, int parent_id)
    : PeerOf(box, id, form_id, parent_id, "checkbox") {}

void CheckBoxPeer::show(Property property) {
    if (property == Property::Caption)
        page::set_text(id(), "caption", utf8(model().caption()));
    else if (property == Property::Checked)
        page::set_flag(id(), "checked", model().checked());
}

EditPeer::EditPeer(Edit& edit, int id, int form_id, int parent_id)
    : PeerOf(edit, id, form_id, parent_id, "edit") {}

// Two model values feed the one box: exact() wins whenever it is not empty, and is sent without
// conversion because it is already UTF-8; otherwise text() is converted.
void EditPeer::show(Property property) {
    if (property != Property::Text) return;
    // What code page 932 lacks stands as "?" in the text: the box shows what was typed.
    page::set_text(id(), "text", model().exact().empty() ? utf8(model().text()) : model().exact());
}

MemoPeer::MemoPeer(Memo& memo, int id, int form_id, int parent_id)
    : PeerOf(memo, id, form_id, parent_id, "memo") {}

// Lines are not sent one by one; any change of the text sends the whole memo again.
void MemoPeer::show(Property property) {
    if (property == Property::Text) page::set_text(id(), "text", joined(model().lines()));
}

PanelPeer::PanelPeer(Panel& panel, int id, int form_id, int parent_id)
    : PeerOf(panel, id, form_id, parent_id, "panel") {}

void PanelPeer::show(Property property) {
    if (property == Property::Caption) page::set_text(id(), "caption", utf8(model().caption()));
}

PictureBoxPeer::PictureBoxPeer(PictureBox& box, int id, int form_id, int parent_id)
    : PeerOf(box, id, form_id, parent_id, "picture") {}

// Unlike the bit button, a picture box passes a missing picture on, so taking the picture away in
// the model reaches the page.
void PictureBoxPeer::show(Property property) {
    if (property == Property::Picture) show_picture(id(), model().picture());
}

ListBoxPeer::ListBoxPeer(ListBox& list, int id, int form_id, int parent_id)
    : PeerOf(list, id, form_id, parent_id, "listbox") {}

// New rows also resend the index, and after the rows, so that it refers to the list now on the
// page. With ItemIndex alone only the second test holds, and the rows are not sent again.
void ListBoxPeer::show(Property property) {
    if (property == Property::Items) page::set_text(id(), "items", joined(model().items()));
    if (property == Property::Items || property == Property::ItemIndex)
        page::set_number(id(), "itemIndex", model().item_index());
}

// If the user picks row 3 and the model stays on row 1, the page is sent 1 and its highlight
// returns. Without this the page could show a row that the program does not have selected.
void ListBoxPeer::selected(int index) {
    model().user_select(index);
    page::set_number(id(), "itemIndex", model().item_index()); // the model may keep its row
}

RadioGroupPeer::RadioGroupPeer(RadioGroup& group, int id, int form_id, int parent_id)
    : PeerOf(group, id, form_id, parent_id, "radiogroup") {}

// The choices and the index are sent apart: Items alone does not resend the index, unlike in
// ListBoxPeer.
void RadioGroupPeer::show(Property property) {
    if (property == Property::Caption)
        page::set_text(id(), "caption", utf8(model().caption()));
    else if (property == Property::Items)
        page::set_text(id(), "items", joined(model().items()));
    else if (property == Property::ItemIndex)
        page::set_number(id(), "itemIndex", model().item_index());
}

// The index is read back after user_select() has returned, so it includes whatever the model
// decided during the call, even when that leaves the old choice and no change is reported.
void RadioGroupPeer::selected(int index) {
    model().user_select(index);
    page::set_number(id(), "itemIndex", model().item_index()); // the model may keep its choice
}

SpinEditPeer::SpinEditPeer(SpinEdit& spin, int id, int form_id, int parent_id)
    : PeerOf(spin, id, form_id, parent_id, "spinedit") {}

// The model's text is sent as it stands, with no number parsed or formatted here.
void SpinEditPeer::show(Property property) {
    if (property == Property::Text) page::set_text(id(), "text", utf8(model().text()));
}

} // namespace toolkit::web
