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
// table's overrides. Built once, by walking the bytes in order: one entry for each code point of
// the Basic Multilingual Plane, where every character of the code page lies, and the overrides
// past it (characters written as nothing) apart, sorted by code point. A length of -1 means none.
struct Encoding {
    signed char length = -1;
    unsigned char byte0 = 0, byte1 = 0;
};

struct Encodings {
    std::vector<Encoding> plane0 = std::vector<Encoding>(0x10000);
    std::vector<std::pair<std::uint32_t, Encoding>> beyond;
};

bool before(const std::pair<std::uint32_t, Encoding>& entry, std::uint32_t code_point) {
    return entry.first < code_point;
}

Encodings build_encodings() {
    Encodings all;
    const auto first = [&all](std::uint16_t code_point, Encoding e) {
        if (all.plane0[code_point].length < 0) all.plane0[code_point] = e;
    };
    for (int b = 0; b < 256; ++b) {
        if (cp932::kSingle[b] != cp932::kNone)
            first(cp932::kSingle[b], {1, static_cast<unsigned char>(b), 0});
    }
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        if (!is_lead_byte(static_cast<unsigned char>(lead))) continue;
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            const std::uint16_t u =
                pair_at(static_cast<unsigned char>(lead), static_cast<unsigned char>(trail));
            if (u != cp932::kNone)
                first(u, {2, static_cast<unsigned char>(lead), static_cast<unsigned char>(trail)});
        }
    }
    for (std::size_t i = 0; i < cp932::kOverrideCount; ++i) {
        const cp932::Override& o = cp932::kOverrides[i];
        const Encoding e{static_cast<signed char>(o.length), o.byte0, o.byte1};
        if (o.code_point < all.plane0.size()) {
            all.plane0[o.code_point] = e;
            continue;
        }
        const auto it =
            std::lower_bound(all.beyond.begin(), all.beyond.end(), o.code_point, before);
        if (it != all.beyond.end() && it->first == o.code_point)
            it->second = e;
        else
            all.beyond.insert(it, {o.code_point, e});
    }
    return all;
}

const Encoding* find_encoding(std::uint32_t code_point) {
    static const Encodings encodings = build_encodings();
    const Encoding* e = nullptr;
    if (code_point < encodings.plane0.size()) {
        e = &encodings.plane0[code_point];
    } else {
        const auto it =
            std::lower_bound(encodings.beyond.begin(), encodings.beyond.end(), code_point, before);
        if (it != encodings.beyond.end() && it->first == code_point) e = &it->second;
    }
    return e != nullptr && e->length >= 0 ? e : nullptr;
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
