#include "files/casefold.hpp"

#include <cstddef>
#include <cstdint>

namespace files {
namespace {

// Decodes the well-formed UTF-8 character at s[i]; returns its length, or 0 when malformed.
std::size_t decode(std::string_view s, std::size_t i, char32_t& cp) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    }
    std::size_t n = 0;
    char32_t min = 0;
    if ((b0 & 0xE0) == 0xC0) {
        n = 2, cp = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        n = 3, cp = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        n = 4, cp = b0 & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    if (s.size() - i < n) return 0;
    for (std::size_t k = 1; k < n; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return n;
}

void encode(char32_t cp, std::string& out) {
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

bool in(char32_t cp, char32_t first, char32_t last) {
    return cp >= first && cp <= last;
}

// Latin Extended-A pairs its letters upper-then-lower, but the pairing shifts by one in
// 0x0139-0x0148 and 0x0179-0x017E, and a few code points there have no pair at all.
char32_t fold_latin_extended_a(char32_t cp) {
    if (cp == 0x0130 || cp == 0x0131 || cp == 0x0138 || cp == 0x0149) return cp;
    if (cp == 0x0178) return 0x00FF;
    if (cp == 0x017F) return 's';
    if (in(cp, 0x0139, 0x0148) || in(cp, 0x0179, 0x017E)) return (cp % 2 == 1) ? cp + 1 : cp;
    return (cp % 2 == 0) ? cp + 1 : cp;
}

char32_t fold(char32_t cp) {
    if (in(cp, 'A', 'Z')) return cp + 0x20;
    if (cp < 0xC0) return cp;
    if (in(cp, 0x00C0, 0x00DE) && cp != 0x00D7) return cp + 0x20;
    if (in(cp, 0x0100, 0x017F)) return fold_latin_extended_a(cp);
    if (in(cp, 0x0391, 0x03AB) && cp != 0x03A2) return cp + 0x20;
    if (cp == 0x03C2) return 0x03C3; // final sigma
    if (in(cp, 0x0400, 0x040F)) return cp + 0x50;
    if (in(cp, 0x0410, 0x042F)) return cp + 0x20;
    if (in(cp, 0x2160, 0x216F)) return cp + 0x10; // Roman numerals, which code page 932 has
    if (in(cp, 0x24B6, 0x24CF)) return cp + 26;   // circled Latin letters
    if (in(cp, 0xFF21, 0xFF3A)) return cp + 0x20; // full-width Latin letters
    return cp;
}

} // namespace

bool is_valid_utf8(std::string_view s) {
    char32_t cp = 0;
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t n = decode(s, i, cp);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

std::string fold_case(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    char32_t cp = 0;
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t n = decode(s, i, cp);
        if (n == 0) {
            out += s[i++];
            continue;
        }
        encode(fold(cp), out);
        i += n;
    }
    return out;
}

} // namespace files
