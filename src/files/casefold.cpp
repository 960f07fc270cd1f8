#include "files/casefold.hpp"

#include "text/utf8.hpp"

namespace files {
namespace {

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

std::string fold_case(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    while (!s.empty()) {
        const auto [cp, n] = text::decode_utf8(s);
        if (n == 0) {
            out += s.front();
            s.remove_prefix(1);
            continue;
        }
        text::append_utf8(out, fold(cp));
        s.remove_prefix(n);
    }
    return out;
}

} // namespace files
