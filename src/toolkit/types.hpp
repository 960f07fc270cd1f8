#pragma once
// Plain values that describe how a control looks: colours, fonts, bounds, cursors.
#include <cstdint>
#include <string>

#include "text/sjis.hpp"

namespace toolkit {

using text::Sjis;

struct Color {
    std::uint8_t r = 0, g = 0, b = 0;
    bool system_window_text = false; // follows the desktop's text colour instead of r, g, b
    friend bool operator==(const Color&, const Color&) = default;
};

namespace colors {
inline constexpr Color black{0, 0, 0};
inline constexpr Color navy{0, 0, 128};
inline constexpr Color blue{0, 0, 255};
inline constexpr Color red{255, 0, 0};
inline constexpr Color aqua{0, 255, 255};
inline constexpr Color olive{128, 128, 0};
inline constexpr Color teal{0, 128, 128};
inline constexpr Color button_face{240, 240, 240};
inline constexpr Color window_text{0, 0, 0, true};
} // namespace colors

// A font as the window layouts name it: the family is code page 932 text ("ＭＳ Ｐゴシック"),
// the height is the character height in pixels.
struct Font {
    Sjis family;
    int height = 12;
    bool bold = false;
    Color color = colors::window_text;
    friend bool operator==(const Font&, const Font&) = default;
};

struct Rect {
    int left = 0, top = 0, width = 0, height = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
};

enum class Cursor { Default, Hand };

// A key with the modifiers held, as a shortcut names it. Keys are Windows virtual-key codes:
// a letter as its capital ('S'), a digit as itself, F1 to F12 from 0x70 on. The Mac's Command
// key counts as Ctrl.
struct KeyChord {
    int key = 0;
    bool ctrl = false, shift = false, alt = false;
    friend bool operator==(const KeyChord&, const KeyChord&) = default;
};

namespace keys {
inline constexpr int F1 = 0x70;
constexpr int f(int n) {
    return F1 + n - 1;
} // F1 to F12
constexpr KeyChord ctrl(char letter) {
    return {letter, true};
}
constexpr KeyChord ctrl_shift(char letter) {
    return {letter, true, true};
}
} // namespace keys

// What a control is; each backend builds one kind of widget (or page element) for each.
enum class Kind {
    Label,
    Button,
    BitButton,
    CheckBox,
    Edit,
    Memo,
    Panel,
    PictureBox,
    ListBox,
    RadioGroup,
    SpinEdit,
    MediaPlayer,
    DirectoryListBox,
};

// The properties whose changes are recorded and mirrored by a peer.
enum class Property {
    Caption,
    Text,
    Checked,
    Visible,
    Enabled,
    FontColor,
    Hint,
    ShowHint,
    Picture,
    Items,
    ItemIndex,
    Active,
    Front,
};

const char* property_name(Property property);

} // namespace toolkit
