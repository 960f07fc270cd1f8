/*
 * Converts between UTF-8 and code points or UTF-16, with decode_utf8 as the single judge of what
 * is well formed. is_valid_utf8 stops at its first refusal, while to_utf16 replaces the byte and
 * goes on. In the other direction, from_utf16 joins surrogate pairs and leaves the encoding to
 * append_utf8.
 */
#include "text/utf8.hpp"

namespace text {

// Reads s[0] at once, so s must not be empty. E3 81 82 starts with cp = 3, becomes 0xC1 after the
// second byte and 0x3042 after the third, with length 3.
Utf8Char decode_utf8(std::string_view s) {
    const auto b0 = static_cast<unsigned char>(s[0]);
    if (b0 < 0x80) return {b0, 1};
    std::size_t n = 0;
    char32_t cp = 0;
    unsigned char lo = 0x80, hi = 0xBF; // the allowed range of the second byte
    // C0 and C1 could only begin overlong forms of ASCII, so they fall through to the refusal
    // below, as do stray continuation bytes and F5 upwards.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        n = 2;
        cp = b0 & 0x1Fu;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        n = 3;
        cp = b0 & 0x0Fu;
        if (b0 == 0xE0) lo = 0xA0; // overlong
        if (b0 == 0xED) hi = 0x9F; // surrogates
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        n = 4;
        cp = b0 & 0x07u;
        if (b0 == 0xF0) lo = 0x90; // overlong
        if (b0 == 0xF4) hi = 0x8F; // past U+10FFFF
    } else {
        return {0, 0};
    }
    // A sequence cut off by the end of the string is refused before the loop can index past it.
    if (s.size() < n) return {0, 0};
    for (std::size_t i = 1; i < n; ++i) {
        const auto b = static_cast<unsigned char>(s[i]);
        if (i == 1 ? (b < lo || b > hi) : (b < 0x80 || b > 0xBF)) return {0, 0};
        cp = (cp << 6) | (b & 0x3Fu);
    }
    return {cp, n};
}

void append_utf8(std::string& out, char32_t cp) {
    // Replacing bad values first means the branches below can only write well-formed UTF-8.
    if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) cp = 0xFFFD;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

bool is_valid_utf8(std::string_view s) {
    while (!s.empty()) {
        const std::size_t n = decode_utf8(s).length;
        if (n == 0) return false;
        s.remove_prefix(n);
    }
    return true;
}

std::u16string to_utf16(std::string_view utf8) {
    std::u16string out;
    // Enough for any input: no sequence yields more UTF-16 units than it has bytes.
    out.reserve(utf8.size());
    while (!utf8.empty()) {
        const auto [cp, n] = decode_utf8(utf8);
        if (n == 0) {
            out.push_back(u'\uFFFD');
        } else if (cp >= 0x10000) {
            // U+1F600 less 0x10000 is 0xF600: its upper ten bits, 0x3D, give D83D and its lower
            // ten, 0x200, give DE00.
            out.push_back(char16_t(0xD800 + ((cp - 0x10000) >> 10)));
            out.push_back(char16_t(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        } else {
            out.push_back(char16_t(cp));
        }
        // The length is 0 for a malformed byte, so stepping by n alone would loop for ever.
        utf8.remove_prefix(n == 0 ? 1 : n);
    }
    return out;
}

std::string from_utf16(std::u16string_view utf16) {
    std::string out;
    out.reserve(utf16.size());
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        char32_t c = utf16[i];
        const bool high = c >= 0xD800 && c <= 0xDBFF;
        // The low half is consumed by the ++i inside the sum; without it the loop would read that
        // unit again as a lone surrogate.
        if (high && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF)
            c = 0x10000 + ((c - 0xD800) << 10) + (utf16[++i] - 0xDC00);
        append_utf8(out, c); // a lone surrogate becomes U+FFFD there
    }
    return out;
}

} // namespace text
