/*
 * Mirrors one form as a window of the page. The constructor makes the window, then one element per
 * control, and attaches to the form last, so later changes in the model arrive through update(),
 * which turns them into page calls or a restacking by the platform. detach() cuts the form and its
 * controls off from their peers, and the destructor runs it too.
 */
#include "toolkit/web/form_peer.hpp"

#include "toolkit/web/page_calls.hpp"
#include "toolkit/web/platform.hpp"

namespace toolkit::web {

FormPeer::FormPeer(Form& form, int id, int& next_id) : m_form(form), m_id(id) {
    const Rect& r = form.bounds();
    page::create_form(id, form.name(), text::to_utf8(form.caption()),
                      {r.left, r.top, r.width, r.height}, css_color(form.color()),
                      css_font(form.font()));
    for (Control* control : form.controls()) build(*control, next_id);
    // Starting waits until every element exists, so no peer starts while a sibling is still
    // missing.
    for (const auto& peer : m_controls) peer->start();
    form.attach_peer(this);
}

// A parent's element is made before its children's, whatever the order of creation.
ControlPeer& FormPeer::build(Control& control, int& next_id) {
    for (const auto& peer : m_controls)
        if (&peer->control() == &control) return *peer;
    // 0 stands for no parent control. With next_id at 5 and a child listed before its parent, the
    // parent takes 5 and the child 6.
    const int parent_id = control.parent() != nullptr ? build(*control.parent(), next_id).id() : 0;
    return *m_controls.emplace_back(make_control_peer(control, next_id++, m_id, parent_id));
}

FormPeer::~FormPeer() {
    detach();
}

void FormPeer::detach() {
    // The flag makes a second call, such as the destructor's, leave the form's peer alone.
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
        if (WebPlatform* platform = WebPlatform::current()) platform->restack();
        break;
    case Property::Active:
    case Property::Front:
        // A window coming forward brings its application's windows in front of the others'.
        if (WebPlatform* platform = WebPlatform::current()) platform->restack(&m_form.app());
        break;
    case Property::Caption:
        page::set_text(page::form_caption_id(m_id), "caption", text::to_utf8(m_form.caption()));
        break;
    default:
        break;
    }
}

} // namespace toolkit::web
