#pragma once
// The page mirror of one form: a window of the page at the form's place with the form's
// caption, colour and font, the control peers inside it. It shows the window and restacks the
// page's windows when the model says so; which form is active is never decided here.
#include <memory>
#include <vector>

#include "toolkit/form.hpp"
#include "toolkit/web/control_peer.hpp"

namespace toolkit::web {

class FormPeer final : public Peer {
public:
    // next_id: the next free element id; the form's controls take theirs from it.
    FormPeer(Form& form, int id, int& next_id);
    ~FormPeer() override;
    Form& form() const { return m_form; }
    int id() const { return m_id; }
    void update(Property property) override;
    void detach(); // from now on nothing reaches the model
    ControlPeer* peer_with_id(int id) const;

private:
    ControlPeer& build(Control& control, int& next_id);

    Form& m_form;
    int m_id;
    bool m_attached = true;
    std::vector<std::unique_ptr<ControlPeer>> m_controls;
};

} // namespace toolkit::web
