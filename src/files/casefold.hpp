#pragma once
// Case-insensitive comparison of file names as Windows makes it, on UTF-8 text (decoded with
// text/utf8.hpp).
#include <string>
#include <string_view>

namespace files {

// s with every letter that has a simple one-to-one lower-case form replaced by it: ASCII,
// Latin-1, Latin Extended-A, Greek, Cyrillic, Roman numerals, circled letters and full-width
// Latin letters. Malformed bytes pass through unchanged. Independent of the process's locale.
std::string fold_case(std::string_view s);

} // namespace files
