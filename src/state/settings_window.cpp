#include "state/settings_window.hpp"

namespace state {

using namespace toolkit;

// clang-format off
TForm5::TForm5(Application& app)
    : Form(app, {.name = "Form5", .caption = "ﾀｲﾑｱﾀｯｸせんたく",
                 .bounds = {306, 104, 282, 257}, .font_height = 15, .designed_ppi = 120}),
      Label1(*this, nullptr, {.name = "Label1", .bounds = {16, 192, 42, 17}, .text = "１もん", .font_height = 17}),
      Label2(*this, nullptr, {.name = "Label2", .bounds = {136, 192, 40, 17}, .text = "びょう", .font_height = 17}),
      Label3(*this, nullptr, {.name = "Label3", .bounds = {16, 160, 136, 15}, .text = "ﾀｲﾑｱﾀｯｸをやるときは"}),
      RadioGroup1(*this, nullptr, {.name = "RadioGroup1", .bounds = {32, 16, 209, 129},
                                   .text = "タイムモードのけってい", .font_height = 17, .tab = 0},
                  {"ﾀｲﾑｱﾀｯｸをやらない", "ﾀｲﾑｱﾀｯｸをやる"}, 0),
      SpinEdit1(*this, nullptr, {.name = "SpinEdit1", .bounds = {64, 184, 65, 31}, .text = "10",
                                 .font_height = 20, .tab = 1}, 1, 900),
      Button1(*this, nullptr, {.name = "Button1", .bounds = {208, 168, 57, 49}, .text = "もどる", .tab = 2}) {}
// clang-format on

} // namespace state
