#pragma once
// The two code pages help files for this program come in: Japanese (932) and Western (1252).
#include <string>
#include <string_view>

namespace help {

enum class Charset { Western, Japanese };

// Text of the help file in UTF-8. Bytes the code page does not define become U+FFFD.
std::string to_utf8(std::string_view bytes, Charset charset);

// Code page 1252 to UTF-8, for Western help files.
std::string cp1252_to_utf8(std::string_view bytes);

} // namespace help
