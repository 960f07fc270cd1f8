/*
 * Builds the main window in one constructor: the initializer list creates the controls with their
 * places, texts and flags, and the body then adds the opening instruction and the help button's
 * picture. Controls given &panel1 belong to the panel and have tab numbers of their own, starting
 * again at 0; the others belong directly to the form. Members are constructed in the order the
 * class declares them, whatever the order of the list, so panel1 must stay declared before the
 * controls that receive its address. No event handlers are attached here.
 */
#include "state/main_window.hpp"

#include "media/picture.hpp"
#include "state/embedded_assets.hpp"

namespace state {

namespace {
using namespace toolkit;
// The layout options take a font colour by address, so these colours are named objects that last
// as long as the program. The address of a temporary would be left dangling once the constructor's
// expression ended.
const Color kBlack = colors::black;
const Color kNavy = colors::navy;

// Decodes the picture from the bytes built into the program, so no file is opened. Only a
// DecodeError is turned into a null picture; another exception, such as running out of memory,
// leaves this function and stops the window's construction. The size passed, 33 by 33, is that of
// the embedded picture and fits inside the button's 41 by 41.
std::shared_ptr<const media::Picture> help_button_glyph() {
    try {
        return std::make_shared<const media::Picture>(media::decode_picture(
            media::PictureFormat::Bmp, help_button_bmp(), 33, 33, media::MetafileText::Skip));
    } catch (const media::DecodeError&) {
        return nullptr; // a button without its picture still works
    }
}
} // namespace

// clang-format off
TForm1::TForm1(Application& app)
    : Form(app, {.name = "Form1",
                 .caption = "ソラニカ Ver 2.03 ・・・メイン画面", .bounds = {3, 2, 626, 458}}),
      Label1(*this, nullptr, {.name = "Label1", .bounds = {368, 16, 24, 12}, .text = "問中"}),
      Label2(*this, nullptr, {.name = "Label2", .bounds = {456, 16, 24, 12}, .text = "問目"}),
      Button1(*this, nullptr, {.name = "Button1", .bounds = {120, 384, 113, 41}, .text = "せいかいを見る",
                               .font_height = 13, .bold = true, .font_color = &kBlack, .hand = true, .tab = 0}),
      Button2(*this, nullptr, {.name = "Button2", .bounds = {256, 392, 89, 25}, .text = "まえにもどる",
                               .hand = true, .tab = 1}),
      Button3(*this, nullptr, {.name = "Button3", .bounds = {464, 392, 89, 25}, .text = "おしまい",
                               .hand = true, .tab = 2}),
      Edit1(*this, nullptr, {.name = "Edit1", .bounds = {16, 8, 281, 20},
                             .text = "ここに　もんだいめいが　でます。", .tab = 3, .read_only = true}),
      panel1(*this, nullptr, {.name = "panel1", .bounds = {16, 192, 593, 185}, .text = "panel1", .tab = 4}),
      Image1(*this, &panel1, {.name = "Image1", .bounds = {504, 16, 81, 81}}),
      Label4(*this, &panel1, {.name = "Label4", .bounds = {8, 32, 6, 12}, .text = "1"}),
      Label5(*this, &panel1, {.name = "Label5", .bounds = {8, 88, 6, 12}, .text = "2"}),
      Label6(*this, &panel1, {.name = "Label6", .bounds = {8, 136, 6, 12}, .text = "3"}),
      Memo3(*this, &panel1, {.name = "Memo3", .bounds = {24, 8, 473, 57},
                             .text = "下の「３たくでやる」をクリックすると、ここに３たくもんだいがでます。",
                             .font_height = 16, .font_color = &kBlack, .hand = true, .tab = 0,
                             .read_only = true, .vertical_scroll = true}),
      Button6(*this, &panel1, {.name = "Button6", .bounds = {512, 104, 73, 33}, .hand = true, .tab = 1}),
      Memo4(*this, &panel1, {.name = "Memo4", .bounds = {24, 64, 473, 57}, .font_height = 17,
                             .hand = true, .tab = 2, .read_only = true, .vertical_scroll = true}),
      Memo5(*this, &panel1, {.name = "Memo5", .bounds = {24, 120, 473, 57}, .font_height = 17,
                             .hand = true, .tab = 3, .read_only = true, .vertical_scroll = true}),
      Button7(*this, &panel1, {.name = "Button7", .bounds = {512, 152, 75, 25}, .text = "ﾀｲﾑｱﾀｯｸ",
                               .tab = 4, .show_hint = true}),
      Edit2(*this, nullptr, {.name = "Edit2", .bounds = {312, 8, 49, 20}, .tab = 5, .read_only = true}),
      Edit3(*this, nullptr, {.name = "Edit3", .bounds = {408, 8, 41, 20}, .tab = 6, .read_only = true}),
      Button4(*this, nullptr, {.name = "Button4", .bounds = {496, 0, 97, 33}, .text = "もんだいえらび",
                               .hand = true, .tab = 7}),
      Memo1(*this, nullptr, {.name = "Memo1", .bounds = {16, 32, 593, 73}, .font_height = 16,
                             .font_color = &kBlack, .tab = 8, .read_only = true, .vertical_scroll = true}),
      Memo2(*this, nullptr, {.name = "Memo2", .bounds = {16, 112, 593, 73}, .font_height = 16,
                             .font_color = &kNavy, .tab = 9, .read_only = true, .vertical_scroll = true}),
      CheckBox1(*this, nullptr, {.name = "CheckBox1", .bounds = {16, 392, 97, 17}, .text = "３たくでやる",
                                 .hand = true, .tab = 10}),
      Button5(*this, nullptr, {.name = "Button5", .bounds = {368, 392, 73, 25}, .text = "つぎをやる",
                               .hand = true, .tab = 11}),
      MediaPlayer1(*this, nullptr, {.name = "MediaPlayer1", .bounds = {128, 144, 253, 20}, .tab = 12,
                                    .visible = false}),
      BitBtn1(*this, nullptr, {.name = "BitBtn1", .bounds = {568, 384, 41, 41}, .text = "BitBtn1",
                               .tab = 13, .show_hint = true}),
      DirectoryListBox1(*this, nullptr, {.name = "DirectoryListBox1", .bounds = {384, 136, 25, 33},
                                         .tab = 14, .visible = false}),
      OpenDialog1(*this, "OpenDialog1"),
      Timer1(*this, "Timer1", 1000, true) {
    // Runs after the whole initializer list, when every control exists. Memo1 has no start text in
    // the layout, so this becomes its first line. The text goes through text::sjis here, while the
    // layout's texts are given as plain literals.
    Memo1.add_line(text::sjis("みぎ上の「もんだいえらび」ﾎﾞﾀﾝをおしてね。"));
    // The pointer may be null when decoding failed. The button keeps its place, its hint flag and
    // its tab number either way, so the rest of the window does not depend on the picture.
    BitBtn1.set_glyph(help_button_glyph());
}
// clang-format on

} // namespace state
