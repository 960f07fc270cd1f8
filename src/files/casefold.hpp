#pragma once
// Case-insensitive comparison of file names as Windows makes it, on UTF-8 text.
#include <string>
#include <string_view>

namespace files {

// True when s is well-formed UTF-8 (no overlong forms, surrogates or values above U+10FFFF).
bool is_valid_utf8(std::string_view s);

// s with every letter that has a simple one-to-one lower-case form replaced by it: ASCII,
// Latin-1, Latin Extended-A, Greek, Cyrillic, Roman numerals, circled letters and full-width
// Latin letters. Malformed bytes pass through unchanged. Independent of the process's locale.
std::string fold_case(std::string_view s);

} // namespace files
