#pragma once
// One page peer class per kind of control: each names its kind's element, mirrors the kind's
// own properties and passes the kind's gestures to the model, as the Qt backend's peers do.
#include "toolkit/controls.hpp"
#include "toolkit/web/control_peer.hpp"

namespace toolkit::web {

// The model of one kind, with its own type.
template <class Model> class PeerOf : public ControlPeer {
protected:
    PeerOf(Model& model, int id, int form_id, int parent_id, const char* kind)
        : ControlPeer(model, id, form_id, parent_id, kind), m_model(model) {}
    Model& model() const { return m_model; }

private:
    Model& m_model;
};

class LabelPeer final : public PeerOf<Label> {
public:
    LabelPeer(Label& label, int id, int form_id, int parent_id);

private:
    void show(Property property) override;
};

class ButtonPeer final : public PeerOf<Button> {
public:
    ButtonPeer(Button& button, int id, int form_id, int parent_id);
    void clicked() override { model().user_click(); }

private:
    void show(Property property) override;
};

// The glyph is its picture; the caption is its accessible name.
class BitButtonPeer final : public PeerOf<BitButton> {
public:
    BitButtonPeer(BitButton& button, int id, int form_id, int parent_id);
    void clicked() override { model().user_click(); }

private:
    void show(Property property) override;
};

class CheckBoxPeer final : public PeerOf<CheckBox> {
public:
    CheckBoxPeer(CheckBox& box, int id, int form_id, int parent_id);
    void clicked() override { model().user_click(); }

private:
    void show(Property property) override;
};

class EditPeer final : public PeerOf<Edit> {
public:
    EditPeer(Edit& edit, int id, int form_id, int parent_id);
    void typed(const std::string& utf8) override { model().user_type_unicode(utf8); }

private:
    void show(Property property) override;
};

class MemoPeer final : public PeerOf<Memo> {
public:
    MemoPeer(Memo& memo, int id, int form_id, int parent_id);
    void clicked() override { model().user_click(); }

private:
    void show(Property property) override;
};

class PanelPeer final : public PeerOf<Panel> {
public:
    PanelPeer(Panel& panel, int id, int form_id, int parent_id);

private:
    void show(Property property) override;
};

class PictureBoxPeer final : public PeerOf<PictureBox> {
public:
    PictureBoxPeer(PictureBox& box, int id, int form_id, int parent_id);

private:
    void show(Property property) override;
};

class ListBoxPeer final : public PeerOf<ListBox> {
public:
    ListBoxPeer(ListBox& list, int id, int form_id, int parent_id);
    void selected(int index) override;

private:
    void show(Property property) override;
};

// The page makes one radio button per item, named after the group and the item's index.
class RadioGroupPeer final : public PeerOf<RadioGroup> {
public:
    RadioGroupPeer(RadioGroup& group, int id, int form_id, int parent_id);
    void selected(int index) override;

private:
    void show(Property property) override;
};

class SpinEditPeer final : public PeerOf<SpinEdit> {
public:
    SpinEditPeer(SpinEdit& spin, int id, int form_id, int parent_id);
    bool key(char32_t key) override { return model().user_key(key); }
    void typed(const std::string& utf8) override { model().user_type(text::from_utf8(utf8)); }
    void stepped(int delta) override { model().user_step(delta); }
    void left() override { model().user_leave(); }

private:
    void show(Property property) override;
};

// The sound player and the folder list: an element that is never shown.
class InvisiblePeer final : public ControlPeer {
public:
    InvisiblePeer(Control& control, int id, int form_id, int parent_id)
        : ControlPeer(control, id, form_id, parent_id, "hidden") {}

private:
    void show(Property) override {}
};

} // namespace toolkit::web
