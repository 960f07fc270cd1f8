#pragma once
// The page mirror of a timer: it ticks on the page's monotonic clock, every interval from the
// moment the model enabled the timer, without drift; a repeated enabling does not reach it and
// so restarts nothing.
#include "toolkit/controls.hpp"

namespace toolkit::web {

class TimerPeer final : public Peer {
public:
    TimerPeer(Timer& timer, int id);
    ~TimerPeer() override;
    Timer& timer() const { return m_timer; }
    int id() const { return m_id; }
    void update(Property property) override;
    void detach();

private:
    Timer& m_timer;
    int m_id;
    bool m_attached = true;
};

} // namespace toolkit::web
