/*
 * Turns help-file text into UTF-8: Japanese bytes go to the shared text decoder, Western ones
 * through a table for the 32 bytes where code page 1252 departs from Latin-1.
 */
#include "help/charset.hpp"

#include <cstdint>

#include "text/sjis.hpp"
#include "text/utf8.hpp"

namespace help {

namespace {

// 0x80 to 0x9F; the other bytes are the same as in Latin-1.
constexpr std::uint16_t cp1252_high[32] = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

} // namespace

std::string cp1252_to_utf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (char ch : bytes) {
        auto b = static_cast<unsigned char>(ch);
        // Byte 0x93 gives index 0x13 and so U+201C; 0xE9 lies outside the table and is its own
        // code point, U+00E9.
        text::append_utf8(out, b >= 0x80 && b < 0xA0 ? cp1252_high[b - 0x80] : b);
    }
    return out;
}

std::string to_utf8(std::string_view bytes, Charset charset) {
    return charset == Charset::Japanese ? text::to_utf8(bytes) : cp1252_to_utf8(bytes);
}

} // namespace help
