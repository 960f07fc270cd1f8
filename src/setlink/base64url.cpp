// URL-safe base64 without padding.
#include "setlink/base64url.hpp"

#include <array>
#include <cstdint>

namespace setlink {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

constexpr std::array<std::int8_t, 256> decoding_table() {
    std::array<std::int8_t, 256> table{};
    for (auto& value : table) value = -1;
    // Stops at 64 to leave out the literal's closing NUL, which must stay -1.
    for (int i = 0; i < 64; ++i) table[static_cast<unsigned char>(kAlphabet[i])] = std::int8_t(i);
    return table;
}

constexpr auto kValues = decoding_table();

} // namespace

std::string base64url_encode(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() * 4 + 2) / 3);
    std::size_t i = 0;
    const auto byte = [&](std::size_t at) {
        // Going through unsigned char keeps bytes from 0x80 up from sign-extending over their
        // neighbours in the group.
        return std::uint32_t(static_cast<unsigned char>(bytes[at]));
    };
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t group = byte(i) << 16 | byte(i + 1) << 8 | byte(i + 2);
        for (int shift = 18; shift >= 0; shift -= 6) out += kAlphabet[(group >> shift) & 63];
    }
    const std::size_t rest = bytes.size() - i;
    // One byte fills two characters, the low four bits being zero: 0xFF gives values 63 and 48,
    // "_w".
    if (rest == 1) {
        const std::uint32_t group = byte(i) << 16;
        out += kAlphabet[(group >> 18) & 63];
        out += kAlphabet[(group >> 12) & 63];
    } else if (rest == 2) {
        const std::uint32_t group = byte(i) << 16 | byte(i + 1) << 8;
        out += kAlphabet[(group >> 18) & 63];
        out += kAlphabet[(group >> 12) & 63];
        out += kAlphabet[(group >> 6) & 63];
    }
    return out;
}

std::optional<std::string> base64url_decode(std::string_view text) {
    if (text.size() % 4 == 1) return std::nullopt;
    std::string out;
    out.reserve(text.size() / 4 * 3 + 2);
    std::uint32_t group = 0;
    int bits = 0;
    for (const char c : text) {
        const int value = kValues[static_cast<unsigned char>(c)];
        if (value < 0) return std::nullopt;
        // The group is never cleared: bits already written out move up and fall off the unsigned
        // top, and the mask below hides those still there.
        group = (group << 6) | std::uint32_t(value);
        bits += 6;
        // At most six bits wait between characters, so one character completes at most one byte.
        // For "_w", 63 then 48 make 4080 in 12 bits; shifted right by 4, that is 255.
        if (bits >= 8) {
            bits -= 8;
            out += char((group >> bits) & 0xFF);
        }
    }
    // Two or four bits left over are dropped whatever their value.
    return out;
}

} // namespace setlink
