/*
 * Keeps the page's elements in step with the model's forms, controls and timers. A peer's
 * constructor makes its element or starts its timer and attaches the peer to the model object;
 * from then on the model reports each changed property to update(), which reads the current value
 * and sends it to the page. A form peer owns its control peers, and builds them before it copies
 * their values. Detaching clears the model's pointer to the peer, so model objects must outlive
 * peers that are still attached.
 */
#include "toolkit/web/peers.hpp"

#include <cstdio>

#include "toolkit/application.hpp"
#include "toolkit/web/platform.hpp"

namespace toolkit::web {

std::string css_color(const Color& color) {
    // This marker overrides the r, g and b parts, which are not looked at.
    if (color.system_window_text) return "#000000";
    // Room for seven characters and the ending zero, with parts of 0 to 255: 255, 128, 0 gives
    // "#ff8000".
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "#%02x%02x%02x", color.r, color.g, color.b);
    return buffer;
}

// The height is given in pixels: a bold font of height 12 starts "bold 12px".
std::string css_font(const Font& font) {
    // The layouts name the Windows Japanese Gothic; where the visitor's machine lacks it, the
    // page's own IPA P Gothic (metrically matched to it) stands in, as on the desktop.
    return std::string(font.bold ? "bold " : "") + std::to_string(font.height) +
           "px 'MS PGothic', 'ＭＳ Ｐゴシック', IPAPGothic, sans-serif";
}

ControlPeer::ControlPeer(Control& control, int id, int form_id, int parent_id, const char* kind)
    : m_control(control), m_id(id) {
    const Rect& r = control.bounds();
    page::create_control(id, form_id, parent_id, kind, control.name(),
                         {r.left, r.top, r.width, r.height});
    // These four values are sent here once; update() has no case of its own for them.
    page::set_flag(id, "hand", control.cursor() == Cursor::Hand);
    page::set_flag(id, "readOnly", control.read_only());
    page::set_flag(id, "verticalScroll", control.vertical_scroll());
    page::set_number(id, "tab", control.tab_order());
    // The kind's own values are not copied here, because a virtual call from this constructor
    // would not reach the derived class's show(). show_all() does it once the object is complete.
    control.attach_peer(this);
}

ControlPeer::~ControlPeer() {
    if (m_attached) m_control.attach_peer(nullptr);
}

// The flag lets this run again, or the destructor follow it, without clearing the model's peer a
// second time.
void ControlPeer::detach() {
    if (m_attached) m_control.attach_peer(nullptr);
    m_attached = false;
}

void ControlPeer::show_all() {
    update(Property::Visible);
    update(Property::Enabled);
    show_font();
    for (Property p : {Property::Caption, Property::Text, Property::Checked, Property::Picture,
                       Property::Items, Property::ItemIndex})
        show(p);
}

void ControlPeer::show_font() {
    page::set_text(m_id, "font", css_font(m_control.font()));
    page::set_text(m_id, "color", css_color(m_control.font().color));
}

// What all kinds share is handled here; every other property goes to the kind's show().
void ControlPeer::update(Property property) {
    switch (property) {
    case Property::Visible:
        page::set_flag(m_id, "visible", m_control.visible());
        break;
    case Property::Enabled:
        page::set_flag(m_id, "enabled", m_control.enabled());
        break;
    case Property::Font:
    case Property::FontColor:
        show_font();
        break;
    default:
        show(property);
        break;
    }
}

FormPeer::FormPeer(Form& form, int id, int& next_id) : m_form(form), m_id(id) {
    const Rect& r = form.bounds();
    page::create_form(id, form.name(), text::to_utf8(form.caption()),
                      {r.left, r.top, r.width, r.height}, css_color(form.color()),
                      css_font(form.font()));
    // A parent is made before its children, whatever the order of creation.
    const auto build = [&](const auto& self, Control& control) -> ControlPeer& {
        // A control already built as another's parent is found here, so it gets only one element.
        for (const auto& peer : m_controls)
            if (&peer->control() == &control) return *peer;
        int parent_id = 0;
        if (control.parent() != nullptr) parent_id = self(self, *control.parent()).id();
        // The peers are held by pointer, so the returned reference stays good when the vector
        // grows.
        return *m_controls.emplace_back(make_control_peer(control, next_id++, id, parent_id));
    };
    for (Control* control : form.controls()) build(build, *control);
    for (const auto& peer : m_controls) peer->show_all();
    form.attach_peer(this);
}

FormPeer::~FormPeer() {
    detach();
}

void FormPeer::detach() {
    if (m_attached) m_form.attach_peer(nullptr);
    m_attached = false;
    for (const auto& peer : m_controls) peer->detach();
}

ControlPeer* FormPeer::peer_with_id(int id) const {
    for (const auto& peer : m_controls)
        if (peer->id() == id) return peer.get();
    return nullptr;
}

void FormPeer::update(Property property) {
    switch (property) {
    case Property::Visible:
        page::show_form(m_id, m_form.visible());
        // Showing or hiding a window changes which ones are to be stacked. Without a current
        // platform this step is skipped.
        if (WebPlatform* platform = WebPlatform::current()) platform->restack();
        break;
    case Property::Active:
    case Property::Front:
        if (WebPlatform* platform = WebPlatform::current()) platform->restack();
        break;
    case Property::Caption:
        // The negated id means the form's own caption: form 3 is addressed as -3.
        page::set_text(-m_id, "caption", text::to_utf8(m_form.caption()));
        break;
    default:
        break;
    }
}

TimerPeer::TimerPeer(Timer& timer, int id) : m_timer(timer), m_id(id) {
    timer.attach_peer(this);
    // A timer enabled before its peer existed reports no change, so it is started here.
    if (timer.enabled()) page::start_timer(id, timer.interval());
}

TimerPeer::~TimerPeer() {
    detach();
}

void TimerPeer::detach() {
    // A second call returns at once and does not stop the page's timer again.
    if (!m_attached) return;
    m_attached = false;
    m_timer.attach_peer(nullptr);
    page::stop_timer(m_id);
}

void TimerPeer::update(Property property) {
    // The interval is read only when the timer is enabled; other properties send nothing to the
    // page.
    if (property != Property::Enabled) return;
    if (m_timer.enabled())
        page::start_timer(m_id, m_timer.interval());
    else
        page::stop_timer(m_id);
}

} // namespace toolkit::web
