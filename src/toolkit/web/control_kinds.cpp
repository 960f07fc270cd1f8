// One page peer per kind of control: what the kind shows and which gesture it passes on.
#include <string>

#include "toolkit/web/peers.hpp"

namespace toolkit::web {
namespace {

// Model text is code page 932, while the page calls in this file are given UTF-8, so text passes
// through here on its way out.
std::string utf8(const Sjis& s) {
    return text::to_utf8(s);
}

// Line feeds stand between the lines and not after the last, so "a" and "b" become "a\nb". An
// empty list and a list with one empty line both give an empty string, and a line that itself
// holds a line feed looks like two.
std::string joined(const std::vector<Sjis>& lines) {
    std::string all;
    for (std::size_t i = 0; i < lines.size(); ++i) all += (i ? "\n" : "") + utf8(lines[i]);
    return all;
}

// An unchecked downcast: a control of another class would be undefined behaviour. It holds because
// make_control_peer chooses the peer, and with it C, from the control's kind().
template <typename C> C& as(Control& control) {
    return static_cast<C&>(control);
}

// Sets the pattern for the kinds below: show() fetches the current value from the model, sends it
// to the page and returns true, or returns false when the property is not one the kind handles.
// The value is never passed in, so a late call still sends the latest state.
class LabelPeer final : public ControlPeer {
public:
    LabelPeer(Control& c, int id, int form, int parent)
        : ControlPeer(c, id, form, parent, "label") {}
    bool show(Property p) override {
        if (p != Property::Caption) return false;
        page::set_text(id(), "caption", utf8(as<Label>(control()).caption()));
        return true;
    }
};

// Left open for derivation, with the element name as a parameter, so that BitButtonPeer can reuse
// the caption and the click under its own name.
class ButtonPeer : public ControlPeer {
public:
    ButtonPeer(Control& c, int id, int form, int parent, const char* kind = "button")
        : ControlPeer(c, id, form, parent, kind) {}
    bool show(Property p) override {
        if (p != Property::Caption) return false;
        page::set_text(id(), "caption", utf8(as<Button>(control()).caption()));
        return true;
    }
    void clicked() override { as<Button>(control()).user_click(); }
};

// Adds the glyph to what ButtonPeer does. The inherited code casts the same control to Button, so
// BitButton has to derive from Button.
class BitButtonPeer final : public ButtonPeer {
public:
    BitButtonPeer(Control& c, int id, int form, int parent)
        : ButtonPeer(c, id, form, parent, "bitbutton") {}
    bool show(Property p) override {
        // Everything but the picture goes to the base, which still answers for the caption and
        // returns false for the rest.
        if (p != Property::Picture) return ButtonPeer::show(p);
        const auto& glyph = as<BitButton>(control()).glyph();
        // With no glyph, or an empty one, no page call is made and the element keeps what it has;
        // the property still counts as handled.
        if (glyph && !glyph->empty())
            page::set_picture(id(), glyph->pixels.data(), glyph->stored_width,
                              glyph->stored_height);
        return true;
    }
};

class CheckBoxPeer final : public ControlPeer {
public:
    CheckBoxPeer(Control& c, int id, int form, int parent)
        : ControlPeer(c, id, form, parent, "checkbox") {}
    bool show(Property p) override {
        auto& box = as<CheckBox>(control());
        if (p == Property::Caption)
            page::set_text(id(), "caption", utf8(box.caption()));
        else if (p == Property::Checked)
            page::set_flag(id(), "checked", box.checked());
        else
            return false;
        return true;
    }
    // The click goes to the model alone. Nothing here writes "checked" back, so the page gets the
    // resulting state only through a later show() for Property::Checked.
    void clicked() override { as<CheckBox>(control()).user_click(); }
};

// Mirrors the text from model to page only; this class overrides no gesture.
class EditPeer final : public ControlPeer {
public:
    EditPeer(Control& c, int id, int form, int parent) : ControlPeer(c, id, form, parent, "edit") {}
    bool show(Property p) override {
        if (p != Property::Text) return false;
        page::set_text(id(), "text", utf8(as<Edit>(control()).text()));
        return true;
    }
};

class MemoPeer final : public ControlPeer {
public:
    MemoPeer(Control& c, int id, int form, int parent) : ControlPeer(c, id, form, parent, "memo") {}
    bool show(Property p) override {
        if (p != Property::Text) return false;
        // The page gets the whole memo as one string, so a change to a single line sends all of
        // them again.
        page::set_text(id(), "text", joined(as<Memo>(control()).lines()));
        return true;
    }
    void clicked() override { as<Memo>(control()).user_click(); }
};

class PanelPeer final : public ControlPeer {
public:
    PanelPeer(Control& c, int id, int form, int parent)
        : ControlPeer(c, id, form, parent, "panel") {}
    bool show(Property p) override {
        if (p != Property::Caption) return false;
        page::set_text(id(), "caption", utf8(as<Panel>(control()).caption()));
        return true;
    }
};

class PictureBoxPeer final : public ControlPeer {
public:
    PictureBoxPeer(Control& c, int id, int form, int parent)
        : ControlPeer(c, id, form, parent, "picture") {}
    bool show(Property p) override {
        if (p != Property::Picture) return false;
        const auto& picture = as<PictureBox>(control()).picture();
        // A missing picture and an empty one are treated alike: a null pointer with size 0 by 0
        // goes out, so the page is told that there is none instead of being left with the earlier
        // one.
        if (picture && !picture->empty())
            page::set_picture(id(), picture->pixels.data(), picture->stored_width,
                              picture->stored_height);
        else
            page::set_picture(id(), nullptr, 0, 0);
        return true;
    }
};

// Mirrors the rows alone. ItemIndex is not handled, so show() returns false for it, and no gesture
// is overridden.
class ListBoxPeer final : public ControlPeer {
public:
    ListBoxPeer(Control& c, int id, int form, int parent)
        : ControlPeer(c, id, form, parent, "listbox") {}
    bool show(Property p) override {
        if (p != Property::Items) return false;
        page::set_text(id(), "items", joined(as<ListBox>(control()).items()));
        return true;
    }
};

// Caption, choices and chosen index are three separate page values. New choices do not resend the
// index; that takes its own show() for Property::ItemIndex.
class RadioGroupPeer final : public ControlPeer {
public:
    RadioGroupPeer(Control& c, int id, int form, int parent)
        : ControlPeer(c, id, form, parent, "radiogroup") {}
    bool show(Property p) override {
        auto& group = as<RadioGroup>(control());
        if (p == Property::Caption)
            page::set_text(id(), "caption", utf8(group.caption()));
        else if (p == Property::Items)
            page::set_text(id(), "items", joined(group.items()));
        else if (p == Property::ItemIndex)
            page::set_number(id(), "itemIndex", group.item_index());
        else
            return false;
        return true;
    }
    // The index is passed on as the page gave it, without a range check here; what becomes of it
    // is up to user_select.
    void selected(int index) override { as<RadioGroup>(control()).user_select(index); }
};

// The box is mirrored as text, so no number is parsed or formatted on the way to the page.
class SpinEditPeer final : public ControlPeer {
public:
    SpinEditPeer(Control& c, int id, int form, int parent)
        : ControlPeer(c, id, form, parent, "spinedit") {}
    bool show(Property p) override {
        if (p != Property::Text) return false;
        page::set_text(id(), "text", utf8(as<SpinEdit>(control()).text()));
        return true;
    }
};

// The media player and the folder list box are never seen: an element that stays hidden.
class HiddenPeer final : public ControlPeer {
public:
    HiddenPeer(Control& c, int id, int form, int parent)
        : ControlPeer(c, id, form, parent, "hidden") {}
    // No property belongs to this kind, so each one is reported as not handled and none leads to a
    // page call from here.
    bool show(Property) override { return false; }
};

} // namespace

// The kind picks the peer class, and the class fixes the type that as<>() casts to, so each case
// must pair a kind with the peer written for its control class. The ids are only passed through to
// the peer's constructor.
std::unique_ptr<ControlPeer> make_control_peer(Control& control, int id, int form_id,
                                               int parent_id) {
    switch (control.kind()) {
    case Kind::Label:
        return std::make_unique<LabelPeer>(control, id, form_id, parent_id);
    case Kind::Button:
        return std::make_unique<ButtonPeer>(control, id, form_id, parent_id);
    case Kind::BitButton:
        return std::make_unique<BitButtonPeer>(control, id, form_id, parent_id);
    case Kind::CheckBox:
        return std::make_unique<CheckBoxPeer>(control, id, form_id, parent_id);
    case Kind::Edit:
        return std::make_unique<EditPeer>(control, id, form_id, parent_id);
    case Kind::Memo:
        return std::make_unique<MemoPeer>(control, id, form_id, parent_id);
    case Kind::Panel:
        return std::make_unique<PanelPeer>(control, id, form_id, parent_id);
    case Kind::PictureBox:
        return std::make_unique<PictureBoxPeer>(control, id, form_id, parent_id);
    case Kind::ListBox:
        return std::make_unique<ListBoxPeer>(control, id, form_id, parent_id);
    case Kind::RadioGroup:
        return std::make_unique<RadioGroupPeer>(control, id, form_id, parent_id);
    case Kind::SpinEdit:
        return std::make_unique<SpinEditPeer>(control, id, form_id, parent_id);
    // Both kinds share one peer because nothing of theirs is shown, yet each still gets a peer
    // under its own id.
    case Kind::MediaPlayer:
    case Kind::DirectoryListBox:
        return std::make_unique<HiddenPeer>(control, id, form_id, parent_id);
    }
    // Reached only by a value that no case names. Leaving out a default label lets the compiler
    // warn when a new Kind has no case; until it gets one, such a control is hidden.
    return std::make_unique<HiddenPeer>(control, id, form_id, parent_id);
}

} // namespace toolkit::web
