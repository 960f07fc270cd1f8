/*
 * Ties a model timer to a page timer of the same id, which runs while the model's timer is enabled
 * and is stopped when it is disabled or detached.
 */
#include "toolkit/web/timer_peer.hpp"

#include "toolkit/web/page_calls.hpp"

namespace toolkit::web {

TimerPeer::TimerPeer(Timer& timer, int id) : m_timer(timer), m_id(id) {
    timer.attach_peer(this);
    if (timer.enabled()) page::start_timer(id, timer.interval());
}

TimerPeer::~TimerPeer() {
    detach();
}

void TimerPeer::detach() {
    // The destructor comes here again after an explicit detach.
    if (!m_attached) return;
    m_attached = false;
    m_timer.attach_peer(nullptr);
    page::stop_timer(m_id);
}

void TimerPeer::update(Property property) {
    if (property != Property::Enabled) return;
    if (m_timer.enabled())
        page::start_timer(m_id, m_timer.interval());
    else
        page::stop_timer(m_id);
}

} // namespace toolkit::web
