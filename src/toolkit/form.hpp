#pragma once
// A top-level window: its look, its controls in creation order, and its show, hide and close.
// Which window is active and which is in front is the application's business.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "toolkit/types.hpp"

namespace toolkit {

class Application;
class Button;
class Control;
class Timer;
class Peer;

// A form's bounds are the outer rectangle of a Windows window: a frame of this width on each
// side and a caption of this height above the client area.
inline constexpr int kFrameWidth = 4;
inline constexpr int kCaptionHeight = 19;

struct FormLayout {
    std::string name;
    std::string_view caption; // UTF-8 in the source
    Rect bounds;              // outer position and size on the screen
    int font_height = 12;
    Color color = colors::button_face;
    // The screen resolution the layout was made for; 0 keeps positions and sizes as they are.
    int designed_ppi = 0;
};

class Form {
public:
    Form(Application& app, const FormLayout& layout);
    virtual ~Form();
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    Application& app() const { return m_app; }
    const std::string& name() const { return m_name; }
    const Sjis& caption() const { return m_caption; }
    const Rect& bounds() const { return m_bounds; }
    const Font& font() const { return m_font; }
    Color color() const { return m_color; }
    bool is_main() const;

    // The factor by which the layout was scaled for the screen (1 for an unscaled form).
    double scale() const { return m_scale; }
    int scaled(int designed) const;

    bool visible() const { return m_visible; }
    // Moves a form that has no peer yet (not shown so far); its size stays.
    void place(int left, int top);
    void show();  // visible, in front, active, even when it was visible already
    void hide();  // invisible; the next window in line becomes active
    void close(); // the main form ends the program; any other form only hides

    // Runs when the form becomes the program's active form from another form of the program.
    std::function<void()> on_activate;
    void user_activate(); // the user clicked into the form or gave it the focus
    void user_close();    // the title bar's close box: asks on_close_query first

    // Asked before the form closes by the user's close box; false keeps it open (and the
    // program running, for the main form). Closing by the program itself asks nothing.
    std::function<bool()> on_close_query;

    // The form's keyboard shortcuts: a chord pressed while the form is active and no modal box
    // is open does what a click on its button does, and nothing while the button is disabled.
    // A chord bound twice presses the button bound last.
    void add_shortcut(const KeyChord& chord, Button& button);
    // A key chord the user pressed in the form; true when it is one of the form's shortcuts
    // and the form could take it (the backend then hands the key to nothing else).
    bool user_key(const KeyChord& chord);

    const std::vector<Control*>& controls() const { return m_controls; }
    const std::vector<Timer*>& timers() const { return m_timers; }
    void attach_peer(Peer* peer) { m_peer = peer; }
    Peer* peer() const { return m_peer; }

private:
    friend class Control;
    friend class Timer;
    friend class Application;
    void set_visible(bool visible);
    void notify(Property property);

    Application& m_app;
    std::string m_name;
    Sjis m_caption;
    Rect m_bounds;
    Font m_font;
    Color m_color;
    double m_scale = 1.0;
    bool m_visible = false;
    std::vector<Control*> m_controls;
    std::vector<Timer*> m_timers;
    std::vector<std::pair<KeyChord, Button*>> m_shortcuts;
    Peer* m_peer = nullptr;
};

} // namespace toolkit
