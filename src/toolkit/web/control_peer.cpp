/*
 * Keeps one page element in step with one control. The constructor makes the element and sends
 * what is sent just once: bounds, cursor, read-only state, scroll bar and tab order. start() then
 * copies the values that can change and registers the peer, after which update() sends single
 * changes and leaves those of the kind to show(). detach() ends the link, and the destructor calls
 * it as well.
 */
#include "toolkit/web/control_peer.hpp"

#include <cstdio>

#include "toolkit/web/page_calls.hpp"

namespace toolkit::web {

std::string css_color(const Color& color) {
    if (color.system_window_text) return "#000000";
    // Navy (0, 0, 128) becomes "#000080": seven characters and the closing zero fill the eight
    // bytes exactly.
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "#%02x%02x%02x", color.r, color.g, color.b);
    return buffer;
}

std::string css_font(const Font& font) {
    // The layouts name the Windows Japanese Gothic; where the visitor's machine lacks it, the
    // page's own slices of IPA P Gothic (metrically matched to it) stand in, as on the desktop.
    return std::string(font.bold ? "bold " : "") + std::to_string(font.height) +
           "px 'MS PGothic', 'ＭＳ Ｐゴシック', SoranikaPGothic, sans-serif";
}

ControlPeer::ControlPeer(Control& control, int id, int form_id, int parent_id, const char* kind)
    : m_control(control), m_id(id) {
    const Rect& r = control.bounds();
    page::create_control(id, form_id, parent_id, kind, control.name(),
                         {r.left, r.top, r.width, r.height});
    // The kind's own properties have to wait for start(): show() is pure virtual here, and the
    // derived part does not exist yet.
    page::set_flag(id, "hand", control.cursor() == Cursor::Hand);
    page::set_flag(id, "readOnly", control.read_only());
    page::set_flag(id, "verticalScroll", control.vertical_scroll());
    page::set_number(id, "tab", control.tab_order());
}

ControlPeer::~ControlPeer() {
    detach();
}

void ControlPeer::detach() {
    // The flag lets this run once, so after an explicit detach() the destructor no longer touches
    // the control.
    if (m_attached) m_control.attach_peer(nullptr);
    m_attached = false;
}

void ControlPeer::start() {
    page::set_flag(m_id, "visible", m_control.visible());
    page::set_flag(m_id, "enabled", m_control.enabled());
    show_font();
    // Each kind is offered all six and ignores those it lacks. Items come before ItemIndex, so the
    // choice arrives when its rows are there.
    for (Property own : {Property::Caption, Property::Text, Property::Checked, Property::Picture,
                         Property::Items, Property::ItemIndex})
        show(own);
    // Comes last, so single changes are heard only after the first full copy.
    m_control.attach_peer(this);
}

void ControlPeer::show_font() {
    page::set_text(m_id, "font", css_font(m_control.font()));
    page::set_text(m_id, "color", css_color(m_control.font().color));
}

void ControlPeer::update(Property property) {
    switch (property) {
    case Property::Visible:
        page::set_flag(m_id, "visible", m_control.visible());
        break;
    case Property::Enabled:
        page::set_flag(m_id, "enabled", m_control.enabled());
        break;
    case Property::FontColor:
        show_font();
        break;
    case Property::Hint:
    case Property::ShowHint:
        break; // the page asks for the hint when the pointer comes (hint_of)
    default:
        show(property);
        break;
    }
}

} // namespace toolkit::web
