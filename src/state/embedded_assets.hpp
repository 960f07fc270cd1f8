#pragma once
// Pictures built into the program, so that the main window never depends on a file for them.
#include <string_view>

namespace state {

std::string_view help_button_bmp(); // 33 x 33, a yellow question mark on a blue square

} // namespace state
