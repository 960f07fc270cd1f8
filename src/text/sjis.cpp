#include "text/sjis.hpp"

#include "text/cp932_table.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace text {
namespace {

std::size_t lead_index(unsigned char lead) {
    return lead <= 0x9F ? lead - 0x81u : lead - 0xE0u + (0x9F - 0x81 + 1);
}

// The character a lead byte and the byte after it make, or cp932::kNone.
std::uint16_t pair_at(unsigned char lead, unsigned char trail) {
    if (trail < 0x40 || trail > 0xFC) return cp932::kNone;
    return cp932::kPairs[lead_index(lead) * cp932::kTrails + (trail - 0x40u)];
}

// Code point to bytes: the first byte sequence that decodes to each character, corrected by the
// table's overrides. Built once; sorted by code point. A code of length -1 means none.
struct Encoding {
    std::uint32_t code_point;
    int length;
    unsigned char byte0, byte1;
    bool operator<(const Encoding& o) const { return code_point < o.code_point; }
};

std::vector<Encoding> build_encodings() {
    std::vector<Encoding> all;
    for (int b = 0; b < 256; ++b) {
        if (cp932::kSingle[b] != cp932::kNone)
            all.push_back({cp932::kSingle[b], 1, static_cast<unsigned char>(b), 0});
    }
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        if (!is_lead_byte(static_cast<unsigned char>(lead))) continue;
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            const std::uint16_t u =
                pair_at(static_cast<unsigned char>(lead), static_cast<unsigned char>(trail));
            if (u != cp932::kNone)
                all.push_back(
                    {u, 2, static_cast<unsigned char>(lead), static_cast<unsigned char>(trail)});
        }
    }
    // Stable, so that of duplicates the first in byte order comes first and stays.
    std::stable_sort(all.begin(), all.end());
    all.erase(std::unique(all.begin(), all.end(),
                          [](const Encoding& a, const Encoding& b) {
                              return a.code_point == b.code_point;
                          }),
              all.end());
    for (std::size_t i = 0; i < cp932::kOverrideCount; ++i) {
        const cp932::Override& o = cp932::kOverrides[i];
        const Encoding e{o.code_point, o.length, o.byte0, o.byte1};
        const auto it = std::lower_bound(all.begin(), all.end(), e);
        if (it != all.end() && it->code_point == o.code_point)
            *it = e;
        else
            all.insert(it, e);
    }
    return all;
}

const Encoding* find_encoding(std::uint32_t code_point) {
    static const std::vector<Encoding> encodings = build_encodings();
    const auto it =
        std::lower_bound(encodings.begin(), encodings.end(), Encoding{code_point, 0, 0, 0});
    if (it == encodings.end() || it->code_point != code_point || it->length < 0) return nullptr;
    return &*it;
}

// The code point of the well-formed UTF-8 sequence at the start of s and its length, or a
// length of 0 when it is not one (overlong forms and surrogates are not).
std::pair<std::uint32_t, std::size_t> decode_utf8(std::string_view s) {
    const auto b0 = static_cast<unsigned char>(s[0]);
    if (b0 < 0x80) return {b0, 1};
    std::size_t n = 0;
    std::uint32_t cp = 0;
    unsigned char lo = 0x80, hi = 0xBF; // allowed range of the second byte
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        n = 2;
        cp = b0 & 0x1Fu;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        n = 3;
        cp = b0 & 0x0Fu;
        if (b0 == 0xE0) lo = 0xA0;
        if (b0 == 0xED) hi = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        n = 4;
        cp = b0 & 0x07u;
        if (b0 == 0xF0) lo = 0x90;
        if (b0 == 0xF4) hi = 0x8F;
    } else {
        return {0, 0};
    }
    if (s.size() < n) return {0, 0};
    for (std::size_t i = 1; i < n; ++i) {
        const auto b = static_cast<unsigned char>(s[i]);
        if (i == 1 ? (b < lo || b > hi) : (b < 0x80 || b > 0xBF)) return {0, 0};
        cp = (cp << 6) | (b & 0x3Fu);
    }
    return {cp, n};
}

void append_utf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

} // namespace

std::u16string to_utf16(std::string_view utf8) {
    std::u16string out;
    out.reserve(utf8.size());
    while (!utf8.empty()) {
        const auto [cp, n] = decode_utf8(utf8);
        if (n == 0) {
            out.push_back(u'\uFFFD');
        } else if (cp >= 0x10000) {
            out.push_back(char16_t(0xD800 + ((cp - 0x10000) >> 10)));
            out.push_back(char16_t(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        } else {
            out.push_back(char16_t(cp));
        }
        utf8.remove_prefix(n == 0 ? 1 : n);
    }
    return out;
}

Sjis from_utf8(std::string_view utf8) {
    std::string unheld;
    return from_utf8(utf8, unheld);
}

Sjis from_utf8(std::string_view utf8, std::string& unheld) {
    unheld.clear();
    Sjis out;
    out.reserve(utf8.size());
    while (!utf8.empty()) {
        const auto [cp, n] = decode_utf8(utf8);
        // A well-formed character that code page 932 lacks is replaced whole; a malformed byte
        // alone, so that the next character is not swallowed with it. A malformed byte is no
        // character to name: it is recorded as U+FFFD.
        const std::string_view character =
            n == 0 ? std::string_view("\xEF\xBF\xBD") : utf8.substr(0, n);
        utf8.remove_prefix(n == 0 ? 1 : n);
        const Encoding* e = n == 0 ? nullptr : find_encoding(cp);
        if (e == nullptr) {
            if (unheld.find(character) == std::string::npos) unheld += character;
            out += '?';
            continue;
        }
        if (e->length > 0) out += static_cast<char>(e->byte0);
        if (e->length > 1) out += static_cast<char>(e->byte1);
    }
    return out;
}

std::string to_utf8(std::string_view sjis) {
    std::string out;
    out.reserve(sjis.size() * 3 / 2);
    for (std::size_t i = 0; i < sjis.size();) {
        const auto b = static_cast<unsigned char>(sjis[i]);
        std::uint16_t u = cp932::kSingle[b];
        std::size_t used = 1;
        if (u == cp932::kNone && is_lead_byte(b) && i + 1 < sjis.size()) {
            u = pair_at(b, static_cast<unsigned char>(sjis[i + 1]));
            used = 2;
        }
        // A bad byte costs one U+FFFD and the byte after it is read afresh.
        if (u == cp932::kNone) {
            out += "\xEF\xBF\xBD";
            ++i;
            continue;
        }
        append_utf8(out, u);
        i += used;
    }
    return out;
}

std::vector<Sjis> split_lines(std::string_view bytes) {
    bytes = bytes.substr(0, bytes.find('\0'));
    std::vector<Sjis> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t end = bytes.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.emplace_back(bytes.substr(start));
            break;
        }
        lines.emplace_back(bytes.substr(start, end - start));
        start = end + 1;
        if (bytes[end] == '\r' && start < bytes.size() && bytes[start] == '\n') ++start;
    }
    return lines;
}

} // namespace text
