/*
 * Lays out the four viewers entirely in constructor initialiser lists, leaving the bodies empty.
 * Each control receives its form and a parent, null for those placed directly on the form. Olive
 * marks the two windows for the question and teal the two for the answer. No handler is attached
 * here, so the hide buttons do nothing until other code connects them.
 */
#include "state/viewer_windows.hpp"

namespace state {

using namespace toolkit;

namespace {
constexpr std::string_view kDragHint = "タイトルをドラッグして見やすいばしょにうつしてください。";
// Differs from kDragHint only in lacking the final full stop; Tform3 alone uses it.
constexpr std::string_view kDragHintShort =
    "タイトルをドラッグして見やすいばしょにうつしてください";
constexpr std::string_view kHide = "この面をかくす";
constexpr int kListFont = 15;
} // namespace

// clang-format off
Tsoranika2::Tsoranika2(Application& app)
    : Form(app, {.name = "soranika2",
                 .caption = "ソラニカ（問題画像）：ここをつかんでいどう", .bounds = {312, 153, 429, 357},
                 .color = colors::olive}),
      Panel1(*this, nullptr, {.name = "Panel1", .bounds = {8, 40, 401, 281}}),
      Image1(*this, &Panel1, {.name = "Image1", .bounds = {16, 16, 369, 249}}),
      Label2(*this, nullptr, {.name = "Label2", .bounds = {104, 16, 280, 12}, .text = kDragHint}),
      Button1(*this, nullptr, {.name = "Button1", .bounds = {8, 8, 89, 25}, .text = kHide, .tab = 0,
                               .show_hint = true}) {}

// Members are built in the order the class declares them, whatever the order written here, so keep
// this list in step with the header. The button comes before the list in tab order.
TForm2::TForm2(Application& app)
    : Form(app, {.name = "Form2",
                 .caption = "ソラニカ(問題文章)：ここをつかんでいどう", .bounds = {344, 190, 394, 332},
                 .color = colors::olive}),
      Button1(*this, nullptr, {.name = "Button1", .bounds = {8, 8, 81, 25}, .text = kHide, .tab = 0}),
      Label2(*this, nullptr, {.name = "Label2", .bounds = {104, 8, 280, 12}, .text = kDragHint}),
      ListBox1(*this, nullptr, {.name = "ListBox1", .bounds = {8, 44, 370, 250}, .font_height = kListFont,
                                .tab = 1}) {}

// Panel1 must be declared before Image1, which takes its address as parent. The picture leaves a
// margin of 16 on every side of the panel: 401 - 16 - 369 and 281 - 16 - 249 both give 16.
Tform3::Tform3(Application& app)
    : Form(app, {.name = "Form3",
                 .caption = "ソラニカ（答画像）：ここをつかんでいどう", .bounds = {359, 224, 429, 357},
                 .color = colors::teal}),
      Panel1(*this, nullptr, {.name = "Panel1", .bounds = {8, 40, 401, 281}}),
      Image1(*this, &Panel1, {.name = "Image1", .bounds = {16, 16, 369, 249}}),
      Button1(*this, nullptr, {.name = "Button1", .bounds = {8, 8, 105, 25}, .text = kHide, .tab = 0}),
      Label1(*this, nullptr, {.name = "Label1", .bounds = {120, 16, 272, 12}, .text = kDragHintShort}) {}

// Tab order is the reverse of TForm2's: the list has 0 and the button 1.
TForm4::TForm4(Application& app)
    : Form(app, {.name = "Form4",
                 .caption = "ソラニカ（答文章）：ここをつかんでいどう", .bounds = {334, 222, 402, 343},
                 .color = colors::teal}),
      ListBox1(*this, nullptr, {.name = "ListBox1", .bounds = {8, 48, 370, 250}, .font_height = kListFont,
                                .tab = 0}),
      Button1(*this, nullptr, {.name = "Button1", .bounds = {8, 8, 89, 25}, .text = kHide, .tab = 1}),
      Label1(*this, nullptr, {.name = "Label1", .bounds = {112, 8, 280, 12}, .text = kDragHint}) {}
// clang-format on

} // namespace state
