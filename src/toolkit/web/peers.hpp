#pragma once
// The page mirrors of the model: a form peer per window, a control peer per control (one class
// per kind of control, made where the kind is looked at once), a timer peer per timer. Each
// copies the model's values into its elements when told that a property changed, and keeps
// no value that the program reads.
#include <memory>
#include <string>
#include <vector>

#include "toolkit/controls.hpp"
#include "toolkit/form.hpp"
#include "toolkit/web/page_calls.hpp"

namespace toolkit::web {

class ControlPeer : public Peer {
public:
    ControlPeer(Control& control, int id, int form_id, int parent_id, const char* kind);
    ~ControlPeer() override;
    Control& control() const { return m_control; }
    int id() const { return m_id; }
    void update(Property property) override;
    void detach();
    // The elements have been made: copy every value of the model once.
    void show_all();

    // Gestures; a kind that has no such gesture ignores it.
    virtual void clicked() {}
    virtual void selected(int) {}

protected:
    // The kind's own properties; returns false for one it does not show.
    virtual bool show(Property property) = 0;
    bool attached() const { return m_attached; }

private:
    void show_font();
    Control& m_control;
    int m_id;
    bool m_attached = true;
};

std::unique_ptr<ControlPeer> make_control_peer(Control& control, int id, int form_id,
                                               int parent_id);

class FormPeer final : public Peer {
public:
    FormPeer(Form& form, int id, int& next_id);
    ~FormPeer() override;
    Form& form() const { return m_form; }
    int id() const { return m_id; }
    void update(Property property) override;
    void detach();
    ControlPeer* peer_with_id(int id) const;

private:
    Form& m_form;
    int m_id;
    bool m_attached = true;
    std::vector<std::unique_ptr<ControlPeer>> m_controls;
};

// Ticks on the page's monotonic clock, every interval from the moment the model enabled the
// timer, without drift; a repeated enabling does not reach it and so restarts nothing.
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

// CSS for a model colour and font.
std::string css_color(const Color& color);
std::string css_font(const Font& font);

} // namespace toolkit::web
