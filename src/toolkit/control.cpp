/*
 * Builds a control from its layout row and the form's scale and font, enters it in the form's
 * list, and passes later changes on. A setter stores the new value first and then calls changed(),
 * which writes a record under the form's and control's names and tells the peer. That order
 * matters because the peer reads the value back from the control.
 */
#include "toolkit/control.hpp"

#include "toolkit/application.hpp"
#include "toolkit/form.hpp"

namespace toolkit {

const char* property_name(Property property) {
    switch (property) {
    case Property::Caption:
        return "Caption";
    case Property::Text:
        return "Text";
    case Property::Checked:
        return "Checked";
    case Property::Visible:
        return "Visible";
    case Property::Enabled:
        return "Enabled";
    case Property::FontColor:
        return "FontColor";
    case Property::Hint:
        return "Hint";
    case Property::ShowHint:
        return "ShowHint";
    case Property::Picture:
        return "Picture";
    case Property::Items:
        return "Items";
    case Property::ItemIndex:
        return "ItemIndex";
    case Property::Active:
        return "Active";
    case Property::Front:
        return "Front";
    }
    // Reached only by a value outside the cases above; with no default label, a compiler can warn
    // when an enumerator lacks a name.
    return "?";
}

namespace {
Rect scaled(const Form& form, const Rect& r) {
    return {form.scaled(r.left), form.scaled(r.top), form.scaled(r.width), form.scaled(r.height)};
}
} // namespace

Control::Control(Form& form, Control* parent, Kind kind, const Layout& layout)
    : m_form(form), m_parent(parent), m_kind(kind), m_name(layout.name),
      m_bounds(scaled(form, layout.bounds)), m_tab(layout.tab),
      m_cursor(layout.hand ? Cursor::Hand : Cursor::Default), m_read_only(layout.read_only),
      m_vertical_scroll(layout.vertical_scroll), m_visible(layout.visible), m_font(form.font()),
      m_show_hint(layout.show_hint) {
    // The font starts as a copy of the form's, so a zero height or a null colour keeps what the
    // form gave; bold comes from the layout either way.
    if (layout.font_height != 0) m_font.height = form.scaled(layout.font_height);
    m_font.bold = layout.bold;
    if (layout.font_color != nullptr) m_font.color = *layout.font_color;
    // The form keeps a plain pointer, so the control must stay at this address for as long as the
    // form uses the list.
    form.m_controls.push_back(this);
}

Application& Control::app() const {
    return m_form.app();
}

void Control::set_visible(bool visible) {
    if (visible == m_visible) return;
    m_visible = visible;
    changed(Property::Visible);
}

void Control::set_enabled(bool enabled) {
    if (enabled == m_enabled) return;
    m_enabled = enabled;
    changed(Property::Enabled);
}

void Control::set_font_color(Color color) {
    m_font.color = color;
    changed(Property::FontColor);
}

void Control::set_hint(Sjis hint) {
    m_hint = std::move(hint);
    changed(Property::Hint);
}

void Control::set_show_hint(bool show) {
    m_show_hint = show;
    changed(Property::ShowHint);
}

bool Control::hint_shown() const {
    return app().hints().enabled && m_show_hint && !m_hint.empty();
}

void Control::changed(Property property) {
    // The same names recur in several forms (Image1, Button1): the record says whose it is.
    app().record(m_form.name() + "." + m_name, property);
    // Until a peer is attached, a change is only recorded.
    if (m_peer != nullptr) m_peer->update(property);
}

} // namespace toolkit
