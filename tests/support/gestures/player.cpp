/*
 * Turns a string of bytes into a run of gestures on the program's windows. Player::play() lets the
 * bytes pick rows of a fixed table, and the chosen row may draw more bytes for its details, so the
 * same bytes give the same choices. Each gesture is logged and put between the checker's begin()
 * and end(); timer ticks do this for themselves, so they can also run nested inside a box that
 * another gesture opened. DriverScreen::key() at the end turns a single key into the edited text
 * of the seconds box.
 */
#include "player.hpp"

#include "state/main_window.hpp"
#include "state/settings_window.hpp"
#include "state/viewer_windows.hpp"
#include "text/sjis.hpp"

namespace gestures {

namespace {

using G = Player::Gesture;

// How many ticks a modal box or a gesture lets pass: none, a few, a whole count and more.
int tick_count(Bytes& bytes) {
    static const int counts[] = {0, 1, 2, 3, 9, 10, 11, 25};
    // The argument must equal the length of the array, here and in the other picks from fixed
    // lists, as the result is used as an index unchecked.
    return counts[bytes.pick(8)];
}

// Index 0 to 3 means soranika2, Form2, Form3, Form4. hide_button(), the template arguments and the
// viewer numbers in the table rely on the same order.
toolkit::Form& viewer(app::Program& p, int index) {
    toolkit::Form* forms[] = {p.soranika2.get(), p.Form2.get(), p.Form3.get(), p.Form4.get()};
    return *forms[index];
}

toolkit::Button& hide_button(app::Program& p, int index) {
    toolkit::Button* buttons[] = {&p.soranika2->Button1, &p.Form2->Button1, &p.Form3->Button1,
                                  &p.Form4->Button1};
    return *buttons[index];
}

void load(Player& player, Bytes& bytes) {
    const auto& choices = player.world().choices();
    // One value more than there are choices: with 3 sets the pick is from 4, and 3 leaves the path
    // empty, so the dialog is answered without a file.
    const int choice = bytes.pick(static_cast<int>(choices.size()) + 1);
    const int ticks = tick_count(bytes);
    std::optional<std::string> path;
    if (choice < static_cast<int>(choices.size())) path = choices[static_cast<std::size_t>(choice)];
    // The answer must be in place before Button4 is pressed, since the press opens the dialog.
    // Ticks run from here fall inside the load's bracket and are checked as nested gestures.
    player.screen().answer_dialog(path, [&player, ticks] {
        for (int i = 0; i < ticks; ++i) player.tick();
    });
    player.screen().press(player.p().Form1->Button4);
}

// A key into the seconds box; an accepted key edits its text as the line edit would.
void spin_key(Player& player, Bytes& bytes) {
    // 8 is backspace and '\r' is Enter; the rest mixes digits with signs, a letter and a space.
    static const char32_t keys[] = {'0', '1', '5', '9', '+', '-', '.', 'a', ' ', 8, '\r'};
    player.screen().key(player.p().Form5->SpinEdit1, keys[bytes.pick(11)]);
}

// The texts include the largest and smallest 32-bit integers, a number too big for 32 bits,
// full-width digits, a leading space, a fraction and an empty text.
void spin_paste(Player& player, Bytes& bytes) {
    static const char* const texts[] = {"",     "0",  "1",           "900",        "901",
                                        "5",    "-5", "99999999999", "2147483647", "abc",
                                        "１２", " 7", "3.5",         "-2147483648"};
    player.screen().paste(player.p().Form5->SpinEdit1, text::sjis(texts[bytes.pick(14)]));
}

// The index is a template argument so that each viewer gets a function of the signature the table
// stores. On a hidden viewer it does nothing, and the rule that the viewer ends hidden still
// holds.
template <int Index> void hide_viewer(Player& player, Bytes&) {
    if (viewer(player.p(), Index).visible()) player.screen().press(hide_button(player.p(), Index));
}

template <int Index> void close_viewer(Player& player, Bytes&) {
    if (viewer(player.p(), Index).visible())
        player.screen().press_close_box(viewer(player.p(), Index));
}

// The settings window's gestures only reach it while it is on screen.
bool settings_shown(Player& player) {
    return player.p().Form5->visible();
}

} // namespace

// A row's position decides which pick selects it, so inserting or moving rows changes what
// recorded bytes play. Two names carry meaning elsewhere: play() looks for "ticks" and the checker
// for "Button6". The numbers after some functions are viewer indexes, -1 for none, and true marks
// a gesture that ends the program.
const std::vector<G>& Player::table() {
    using K = Kind;
    static const std::vector<G> gestures = {
        {"load", K::Other, load}, // first: a run whose bytes are zeros loads the first set
        {"Button1", K::Other, [](Player& pl, Bytes&) { pl.screen().press(pl.p().Form1->Button1); }},
        {"Button2", K::Other, [](Player& pl, Bytes&) { pl.screen().press(pl.p().Form1->Button2); }},
        {"Button5", K::Other, [](Player& pl, Bytes&) { pl.screen().press(pl.p().Form1->Button5); }},
        {"Button6", K::Quiet, [](Player& pl, Bytes&) { pl.screen().press(pl.p().Form1->Button6); }},
        {"Button7", K::Quiet, [](Player& pl, Bytes&) { pl.screen().press(pl.p().Form1->Button7); }},
        {"help", K::Quiet, [](Player& pl, Bytes&) { pl.screen().press(pl.p().Form1->BitBtn1); }},
        {"CheckBox1", K::Other,
         [](Player& pl, Bytes&) { pl.screen().press(pl.p().Form1->CheckBox1); }},
        {"Memo3", K::Other, [](Player& pl, Bytes&) { pl.screen().press(pl.p().Form1->Memo3); }},
        {"Memo4", K::Other, [](Player& pl, Bytes&) { pl.screen().press(pl.p().Form1->Memo4); }},
        {"Memo5", K::Other, [](Player& pl, Bytes&) { pl.screen().press(pl.p().Form1->Memo5); }},
        {"hide soranika2", K::HideViewer, hide_viewer<0>, 0},
        {"hide Form2", K::HideViewer, hide_viewer<1>, 1},
        {"hide Form3", K::HideViewer, hide_viewer<2>, 2},
        {"hide Form4", K::HideViewer, hide_viewer<3>, 3},
        {"close soranika2", K::HideViewer, close_viewer<0>, 0},
        {"close Form2", K::HideViewer, close_viewer<1>, 1},
        {"close Form3", K::HideViewer, close_viewer<2>, 2},
        {"close Form4", K::HideViewer, close_viewer<3>, 3},
        {"activate", K::Quiet,
         [](Player& pl, Bytes& b) {
             toolkit::Form* forms[] = {pl.p().Form1.get(), pl.p().soranika2.get(),
                                       pl.p().Form2.get(), pl.p().Form3.get(),
                                       pl.p().Form4.get(), pl.p().Form5.get()};
             // The pick is drawn even if the form turns out to be hidden. Activating a hidden form
             // would itself break the checker's active-visible rule.
             toolkit::Form& form = *forms[b.pick(6)];
             if (form.visible()) pl.screen().activate(form);
         }},
        {"radio", K::Quiet,
         [](Player& pl, Bytes& b) {
             // With the settings window hidden no byte is drawn, so the next byte goes to choosing
             // the next gesture.
             if (settings_shown(pl)) pl.screen().select(pl.p().Form5->RadioGroup1, b.pick(2));
         }},
        {"spin key", K::Quiet,
         [](Player& pl, Bytes& b) {
             if (settings_shown(pl)) spin_key(pl, b);
         }},
        {"spin paste", K::Quiet,
         [](Player& pl, Bytes& b) {
             if (settings_shown(pl)) spin_paste(pl, b);
         }},
        {"spin arrow", K::Quiet,
         [](Player& pl, Bytes& b) {
             if (settings_shown(pl)) pl.screen().step(pl.p().Form5->SpinEdit1, b.pick(2) ? 1 : -1);
         }},
        {"spin leave", K::Quiet,
         [](Player& pl, Bytes&) {
             if (settings_shown(pl)) pl.screen().leave(pl.p().Form5->SpinEdit1);
         }},
        {"もどる", K::Quiet,
         [](Player& pl, Bytes&) {
             if (settings_shown(pl)) pl.screen().press(pl.p().Form5->Button1);
         }},
        {"close Form5", K::Quiet,
         [](Player& pl, Bytes&) {
             if (settings_shown(pl)) pl.screen().press_close_box(*pl.p().Form5);
         }},
        {"ticks", K::Other,
         [](Player& pl, Bytes& b) {
             // Each tick is a gesture of its own; the caller's bracket only holds them together.
             for (int i = tick_count(b); i > 0; --i) pl.tick();
         }},
        {"ticks behind the next box", K::Quiet,
         [](Player& pl, Bytes& b) { pl.tick_behind_next_box(tick_count(b)); }},
        {"Button3", K::Other, [](Player& pl, Bytes&) { pl.screen().press(pl.p().Form1->Button3); },
         -1, true},
        {"close Form1", K::Other,
         [](Player& pl, Bytes&) { pl.screen().press_close_box(*pl.p().Form1); }, -1, true},
    };
    return gestures;
}

// May be called while another gesture's bracket is open; the checker then treats this tick as
// nested in it.
void Player::tick() {
    m_log.push_back("tick");
    m_checker.begin("tick", Kind::Tick);
    m_screen.tick(m_p.Form1->Timer1);
    m_checker.end();
}

void Player::tick_behind_next_box(int count) {
    // Only handed to the screen here; the ticks belong to an error box that a later gesture may
    // open. The count is captured by value because this function has returned by then, and the
    // player must still exist.
    m_screen.while_next_error_box([this, count] {
        for (int i = 0; i < count; ++i) tick();
    });
}

void Player::play(Bytes& bytes, int limit) {
    const auto& gestures = table();
    int played = 0;
    // The limit counts gestures played, including those that find their window hidden, but not
    // skipped ones.
    while (played < limit && !bytes.empty() && !m_p.app.terminated()) {
        const Gesture& g =
            gestures[static_cast<std::size_t>(bytes.pick(static_cast<int>(gestures.size())))];
        // Skipped without ending the run; the pick has been drawn, so the loop moves on to the
        // next one.
        if (g.ends && !may_end) continue;
        ++played;
        // Compared as std::string, because == on two char pointers would compare addresses. Inside
        // an outer bracket these ticks would be nested and the state judged only once at the end;
        // without it, 25 ticks get 25 full checks.
        if (std::string(g.name) == "ticks") {
            g.play(*this, bytes); // its ticks are bracketed one by one
        } else {
            m_log.push_back(g.name);
            // The viewer becomes the frame's target, which the checker dereferences for
            // HideViewer, so each row of that kind needs an index.
            m_checker.begin(g.name, g.kind, g.viewer >= 0 ? &viewer(m_p, g.viewer) : nullptr);
            g.play(*this, bytes);
            m_checker.end();
        }
        // Optional, and called once per row played, so once for a whole group of ticks.
        if (after_each) after_each();
    }
}

void DriverScreen::key(toolkit::SpinEdit& spin, char32_t key) {
    // A key the driver does not accept leaves the text alone.
    if (!m_driver.key(spin, key)) return;
    // Edits at the end of the text: "12" becomes "125" with '5' and "1" with backspace. Enter, or
    // backspace on an empty text, changes nothing and returns before type().
    text::Sjis edited = spin.text();
    if (key == 8 && !edited.empty())
        edited.pop_back();
    else if (key >= 32)
        edited += static_cast<char>(key);
    else
        return;
    m_driver.type(spin, edited);
}

} // namespace gestures
