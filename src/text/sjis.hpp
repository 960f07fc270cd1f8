#pragma once
// Shift-JIS (code page 932) byte strings: the program's only kind of text.
// Conversion to Unicode happens only where text meets Qt, the page or the file system; the
// UTF-8 side of it is utf8.hpp.
#include <string>
#include <string_view>
#include <vector>

namespace text {

// Bytes in code page 932, counted and compared as bytes.
using Sjis = std::string;

// UTF-8 to code page 932 exactly as glibc's iconv "CP932" converts it (0x5C is "\", 0x7E is
// "~"), from our own table so that every build converts alike.
// A character that code page 932 lacks becomes "?". Never throws.
Sjis from_utf8(std::string_view utf8);
// The same, and records in `unheld` (UTF-8) each character it had to turn into "?", once.
Sjis from_utf8(std::string_view utf8, std::string& unheld);

// Code page 932 to UTF-8. A byte sequence that is not valid code page 932 becomes U+FFFD
// for that byte, and the rest is still converted. Never throws.
std::string to_utf8(std::string_view sjis);

// Readable UTF-8 literal in the source, code page 932 in the program: sjis("もんだい").
inline Sjis sjis(std::string_view utf8) {
    return from_utf8(utf8);
}

// True when byte b starts a double-byte character of code page 932.
constexpr bool is_lead_byte(unsigned char b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// The rows of a text document: CR LF, a lone LF and a lone CR each end a line; a NUL byte
// ends the text; a line break at the very end adds no empty row.
std::vector<Sjis> split_lines(std::string_view bytes);

} // namespace text
