#pragma once
// The base of every control: where it sits, how it looks, its hint, and the one path by which
// a change reaches the record of changes and the control's peer. It holds no handler logic.
#include <functional>
#include <string>
#include <string_view>

#include "toolkit/types.hpp"

namespace toolkit {

class Form;
class Application;

// The backend's mirror of one control, form or timer. It reads the model when told that a
// property changed; it never holds state that the program reads back.
class Peer {
public:
    virtual ~Peer() = default;
    virtual void update(Property property) = 0;
};

// One row of a window's layout table. Texts are written in the source as UTF-8.
struct Layout {
    std::string name;
    Rect bounds;
    std::string_view text = {};
    int font_height = 0; // 0: the form's font
    bool bold = false;
    const Color* font_color = nullptr; // nullptr: the form's font colour
    bool hand = false;
    int tab = -1; // -1: takes no keyboard focus
    bool read_only = false;
    bool vertical_scroll = false;
    bool visible = true;
    bool show_hint = false;
};

// Setters of captions, texts, hints, the hint switch and the font's colour record and mirror
// every assignment, even of the value already there, so that a trace shows each step a handler
// takes; visibility and the enabled state change, and are recorded, only when the value
// differs. The traces that tests compare depend on both rules.
class Control {
public:
    Control(Form& form, Control* parent, Kind kind, const Layout& layout);
    virtual ~Control() = default;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    Kind kind() const { return m_kind; }
    const std::string& name() const { return m_name; }
    Form& form() const { return m_form; }
    Application& app() const;
    Control* parent() const { return m_parent; }
    const Rect& bounds() const { return m_bounds; }
    int tab_order() const { return m_tab; }
    Cursor cursor() const { return m_cursor; }
    bool read_only() const { return m_read_only; }
    bool vertical_scroll() const { return m_vertical_scroll; }

    bool visible() const { return m_visible; }
    void set_visible(bool visible);
    bool enabled() const { return m_enabled; }
    void set_enabled(bool enabled);

    const Font& font() const { return m_font; }
    void set_font_color(Color color);

    // A hint pops up only while the application's hints are on, this control's switch is on
    // and its text is not empty.
    const Sjis& hint() const { return m_hint; }
    void set_hint(Sjis hint);
    bool show_hint() const { return m_show_hint; }
    void set_show_hint(bool show);
    bool hint_shown() const;

    void attach_peer(Peer* peer) { m_peer = peer; }

protected:
    void changed(Property property);

private:
    Form& m_form;
    Control* m_parent;
    Kind m_kind;
    std::string m_name;
    Rect m_bounds;
    int m_tab;
    Cursor m_cursor;
    bool m_read_only;
    bool m_vertical_scroll;
    bool m_visible;
    bool m_enabled = true;
    Font m_font;
    Sjis m_hint;
    bool m_show_hint;
    Peer* m_peer = nullptr;
};

} // namespace toolkit
