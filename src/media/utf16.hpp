/*
 * Decodes one sequence at a time from its lead byte, checks it, and appends one UTF-16 unit or a
 * surrogate pair.
 */
#pragma once
// UTF-8 to UTF-16, for text that the pictures' code pages have turned into UTF-8. Bytes that
// are not UTF-8 become U+FFFD.
#include <string>
#include <string_view>

namespace media {

inline std::u16string utf8_to_utf16(std::string_view in) {
    std::u16string out;
    // Enough for any input: no byte yields more than one unit.
    out.reserve(in.size());
    for (std::size_t i = 0; i < in.size();) {
        const unsigned char b = in[i];
        const int n = b < 0x80         ? 1
                      : (b >> 5) == 6  ? 2
                      : (b >> 4) == 14 ? 3
                      : (b >> 3) == 30 ? 4
                                       : 0;
        char32_t c = n == 1 ? b : n == 2 ? b & 0x1F : n == 3 ? b & 0x0F : b & 0x07;
        // Checked before the loop so that a sequence cut off at the end is never read past it.
        bool ok = n != 0 && i + n <= in.size();
        for (int k = 1; ok && k < n; ++k) {
            const unsigned char t = in[i + k];
            ok = (t & 0xC0) == 0x80;
            c = c << 6 | (t & 0x3F);
        }
        if (!ok || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            out.push_back(u'\uFFFD');
            // Skips only the lead byte, so a good character after a broken sequence survives: E3
            // 81 41 gives U+FFFD twice, then "A".
            ++i;
            continue;
        }
        // U+1F600 leaves 0xF600, which splits into D83D and DE00.
        if (c >= 0x10000) {
            out.push_back(char16_t(0xD800 + ((c - 0x10000) >> 10)));
            out.push_back(char16_t(0xDC00 + ((c - 0x10000) & 0x3FF)));
        } else {
            out.push_back(char16_t(c));
        }
        i += std::size_t(n);
    }
    return out;
}

} // namespace media
