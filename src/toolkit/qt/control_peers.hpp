#pragma once
// One peer class per kind of control: each builds its kind's widget, mirrors the kind's own
// properties and passes the kind's gestures to the model. A new kind, or a new backend, adds
// classes beside these without touching the others.
#include <vector>

#include "toolkit/controls.hpp"
#include "toolkit/qt/control_peer.hpp"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace toolkit::qt {

class GlyphButton;
class PanelWidget;
class PictureWidget;
class SpinEditWidget;

// The model and the widget of one kind, with their own types.
template <class Model, class Widget> class PeerOf : public ControlPeer {
protected:
    PeerOf(Model& model, Widget* view) : ControlPeer(model, view), m_model(model), m_view(view) {}
    Model& model() const { return m_model; }
    Widget* view() const { return m_view; }

private:
    Model& m_model;
    Widget* m_view;
};

class LabelPeer final : public PeerOf<Label, QLabel> {
public:
    LabelPeer(Label& label, QWidget* parent);

private:
    void show(Property property) override;
};

class ButtonPeer final : public PeerOf<Button, QPushButton> {
public:
    ButtonPeer(Button& button, QWidget* parent);
    std::vector<QWidget*> focus_widgets() const override { return {widget()}; }

private:
    void show(Property property) override;
};

// The glyph is its picture; the caption is kept for accessibility but never drawn.
class BitButtonPeer final : public PeerOf<BitButton, GlyphButton> {
public:
    BitButtonPeer(BitButton& button, QWidget* parent);
    std::vector<QWidget*> focus_widgets() const override { return {widget()}; }

private:
    void show(Property property) override;
};

class CheckBoxPeer final : public PeerOf<CheckBox, QCheckBox> {
public:
    CheckBoxPeer(CheckBox& box, QWidget* parent);
    std::vector<QWidget*> focus_widgets() const override { return {widget()}; }

private:
    void show(Property property) override;
    void show_checked();
};

class EditPeer final : public PeerOf<Edit, QLineEdit> {
public:
    EditPeer(Edit& edit, QWidget* parent);
    std::vector<QWidget*> focus_widgets() const override { return {widget()}; }

private:
    void show(Property property) override;
};

// A click is a press and a release of the left button inside the text area.
class MemoPeer final : public PeerOf<Memo, QPlainTextEdit> {
public:
    MemoPeer(Memo& memo, QWidget* parent);
    std::vector<QWidget*> focus_widgets() const override { return {widget()}; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void show(Property property) override;
    bool m_pressed = false;
};

class PanelPeer final : public PeerOf<Panel, PanelWidget> {
public:
    PanelPeer(Panel& panel, QWidget* parent);

private:
    void show(Property property) override;
    QPalette own_palette() const override;
};

class PictureBoxPeer final : public PeerOf<PictureBox, PictureWidget> {
public:
    PictureBoxPeer(PictureBox& box, QWidget* parent);

private:
    void show(Property property) override;
};

class ListBoxPeer final : public PeerOf<ListBox, QListWidget> {
public:
    ListBoxPeer(ListBox& list, QWidget* parent);
    std::vector<QWidget*> focus_widgets() const override { return {widget()}; }

private:
    void show(Property property) override;
    void show_item_index();
};

// One radio button per item, each named after the group and the item's index
// ("RadioGroup1.item0"), so that no name can be taken for another control's.
class RadioGroupPeer final : public PeerOf<RadioGroup, QGroupBox> {
public:
    RadioGroupPeer(RadioGroup& group, QWidget* parent);
    std::vector<QWidget*> focus_widgets() const override;

private:
    void show(Property property) override;
    void show_font() override;
    void show_items();
    void show_item_index();
    void place_radio_buttons();
    std::vector<QRadioButton*> m_radios;
};

class SpinEditPeer final : public PeerOf<SpinEdit, SpinEditWidget> {
public:
    SpinEditPeer(SpinEdit& spin, QWidget* parent);
    std::vector<QWidget*> focus_widgets() const override;
    void detach() override;

private:
    void show(Property property) override;
};

// The sound player and the folder list: a placeholder widget that is never shown.
class InvisiblePeer final : public ControlPeer {
public:
    InvisiblePeer(Control& control, QWidget* parent);

private:
    void show(Property) override {}
    bool never_shown() const override { return true; }
};

} // namespace toolkit::qt
