#pragma once
// The program's one UTF-8 codec: decoding a character, encoding a code point, checking a whole
// string, and UTF-16 both ways. Strict: overlong forms, surrogates and code points past U+10FFFF
// are no characters. Code page 932 is in sjis.hpp, built on this.
#include <cstddef>
#include <string>
#include <string_view>

namespace text {

// The character at the start of a non-empty s: its code point and its length in bytes, or a
// length of 0 when s does not start with a well-formed sequence (a caller that goes on skips
// one byte).
struct Utf8Char {
    char32_t code_point;
    std::size_t length;
};
Utf8Char decode_utf8(std::string_view s);

// Appends the code point's UTF-8 form; a surrogate or a value past U+10FFFF appends U+FFFD.
void append_utf8(std::string& out, char32_t code_point);

// True when the whole of s is well-formed UTF-8 (the empty string is).
bool is_valid_utf8(std::string_view s);

// UTF-8 to UTF-16, for the few places that draw text through an interface that counts in
// UTF-16 units. A byte that does not start a well-formed sequence becomes U+FFFD.
std::u16string to_utf16(std::string_view utf8);

// UTF-16 to UTF-8. A surrogate without its pair becomes U+FFFD.
std::string from_utf16(std::u16string_view utf16);

} // namespace text
