/*
 * Holds one window's own state and hands what concerns several windows, such as showing, hiding
 * and activation, to the application. The constructor scales the layout and then registers the
 * form; the destructor unregisters it, so the application must outlive its forms. A change of
 * visibility is stored first, then recorded and passed to the peer if one is attached.
 */
#include "toolkit/form.hpp"

#include <algorithm>
#include <cmath>

#include "toolkit/application.hpp"
#include "toolkit/control.hpp"
#include "toolkit/controls.hpp"

namespace toolkit {

namespace {
const Sjis& window_font_family() {
    static const Sjis family = text::sjis("ＭＳ Ｐゴシック");
    return family;
}
} // namespace

Form::Form(Application& app, const FormLayout& layout)
    : m_app(app), m_name(layout.name), m_caption(text::sjis(layout.caption)),
      m_bounds(layout.bounds), m_color(layout.color) {
    m_font.family = window_font_family();
    m_font.height = layout.font_height;
    if (layout.designed_ppi > 0) {
        // The font height is converted to the screen's resolution, and the layout follows the
        // font's new height.
        const int ppi = app.platform().screen_ppi();
        // A height of 12 designed at 96 ppi becomes 15 on a 120 ppi screen, a scale of 1.25. The
        // scale comes from the rounded height: 11 becomes 14, so the layout grows by 14/11.
        const int height = static_cast<int>(
            std::lround(layout.font_height * double(ppi) / double(layout.designed_ppi)));
        m_scale = double(height) / double(layout.font_height);
        m_font.height = height;
        // The client area is scaled with the controls; the frame around it keeps its size.
        const int frame_width = 2 * kFrameWidth;
        const int frame_height = 2 * kFrameWidth + kCaptionHeight;
        // scaled() reads m_scale, so this must follow its assignment. At 1.25 an outer width of
        // 408 holds a client width of 400, which becomes 500, or 508 with the frame.
        m_bounds.width = scaled(m_bounds.width - frame_width) + frame_width;
        m_bounds.height = scaled(m_bounds.height - frame_height) + frame_height;
    }
    app.register_form(*this);
}

Form::~Form() {
    m_app.unregister_form(*this);
}

bool Form::is_main() const {
    return m_app.main_form() == this;
}

void Form::place(int left, int top) {
    // A move notifies nobody, so an attached peer would not learn of it; the call is ignored
    // instead.
    if (m_peer != nullptr) return;
    m_bounds.left = left;
    m_bounds.top = top;
}

int Form::scaled(int designed) const {
    return m_scale == 1.0 ? designed : static_cast<int>(std::lround(designed * m_scale));
}

void Form::show() {
    m_app.show_form(*this);
}

void Form::hide() {
    m_app.hide_form(*this);
}

void Form::close() {
    if (is_main())
        m_app.terminate();
    else
        hide();
}

void Form::user_activate() {
    m_app.activate_by_user(*this);
}

void Form::user_close() {
    // An Error raised by the query leaves before close() is reached, so the form stays open.
    m_app.dispatch([this] {
        if (on_close_query && !on_close_query()) return;
        close();
    });
}

void Form::add_shortcut(const KeyChord& chord, Button& button) {
    // Dropping the old binding first keeps one entry per chord, so the search in user_key() cannot
    // find a stale button.
    std::erase_if(m_shortcuts, [&chord](const auto& entry) { return entry.first == chord; });
    m_shortcuts.emplace_back(chord, &button);
}

bool Form::user_key(const KeyChord& chord) {
    if (m_app.active_form() != this || !m_visible) return false;
    const auto it = std::find_if(m_shortcuts.begin(), m_shortcuts.end(),
                                 [&chord](const auto& entry) { return entry.first == chord; });
    if (it == m_shortcuts.end()) return false;
    // The key counts as taken even when the button is disabled.
    if (it->second->enabled()) it->second->user_click();
    return true;
}

void Form::set_visible(bool visible) {
    if (visible == m_visible) return;
    m_visible = visible;
    notify(Property::Visible);
}

void Form::notify(Property property) {
    m_app.record(m_name, property);
    if (m_peer != nullptr) m_peer->update(property);
}

} // namespace toolkit
