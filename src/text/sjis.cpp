#include "text/sjis.hpp"

#include "text/cp932_table.hpp"
#include "text/utf8.hpp"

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

} // namespace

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
