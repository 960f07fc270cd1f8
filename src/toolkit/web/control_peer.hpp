#pragma once
// The page mirror of one control. This base makes the control's element at its place and
// mirrors what every control shares (font and colour, visibility, enabled state, cursor, tab
// order); the peer of the control's kind (control_peers.hpp) mirrors the kind's own properties
// and passes the kind's gestures to the model. No peer keeps a value that the program reads.
#include <memory>
#include <string>

#include "toolkit/control.hpp"

namespace toolkit::web {

class ControlPeer : public Peer {
public:
    ~ControlPeer() override;
    Control& control() const { return m_control; }
    int id() const { return m_id; }
    void update(Property property) final;
    // From now on no gesture reaches the model.
    void detach();
    // Every control of the form has its element: copy every value of the model once, and
    // start hearing from the control.
    void start();

    // Gestures; a kind that has no such gesture ignores them. key() says whether the key was
    // taken (the page then keeps it from the element); typed() brings a box's whole text.
    virtual void clicked() {}
    virtual void selected(int) {}
    virtual bool key(char32_t) { return false; }
    virtual void typed(const std::string&) {}
    virtual void stepped(int) {}
    virtual void left() {}

protected:
    // kind: the page's name for the element to make ("label", "button", ...).
    ControlPeer(Control& control, int id, int form_id, int parent_id, const char* kind);
    bool attached() const { return m_attached; }
    // Mirrors one of the kind's own properties; the others are not the kind's and are ignored.
    virtual void show(Property property) = 0;

private:
    void show_font();
    Control& m_control;
    int m_id;
    bool m_attached = true;
};

// The peer of the control's kind, its element made; start() it once the form's controls all
// have theirs.
std::unique_ptr<ControlPeer> make_control_peer(Control& control, int id, int form_id,
                                               int parent_id);

// CSS for a model colour and font.
std::string css_color(const Color& color);
std::string css_font(const Font& font);

} // namespace toolkit::web
