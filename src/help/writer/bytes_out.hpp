#pragma once
// Appending the help file's little-endian numbers and the compiler's variable-length
// numbers to a byte string.
#include <cstdint>
#include <string>
#include <string_view>

namespace help::writer {

inline void put_u8(std::string& out, unsigned v) {
    out.push_back(static_cast<char>(v & 0xFF));
}
inline void put_u16(std::string& out, unsigned v) {
    put_u8(out, v);
    put_u8(out, v >> 8);
}
inline void put_u32(std::string& out, std::uint32_t v) {
    put_u16(out, v & 0xFFFF);
    put_u16(out, v >> 16);
}
inline void put_stringz(std::string& out, std::string_view s) {
    out.append(s);
    out.push_back('\0');
}
inline void set_u32(std::string& out, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<char>(v >> (8 * i) & 0xFF);
}

// The inverse of ByteReader::compressed_u16 (values below 32768).
inline void put_compressed_u16(std::string& out, unsigned v) {
    if (v < 128) return put_u8(out, v * 2);
    put_u8(out, (v & 0x7F) * 2 + 1);
    put_u8(out, v >> 7);
}
// The inverse of ByteReader::compressed_i16 (values from -16384 to 16383).
inline void put_compressed_i16(std::string& out, int v) {
    if (v >= -64 && v < 64) return put_u8(out, static_cast<unsigned>(v + 64) * 2);
    unsigned u = static_cast<unsigned>(v + 16384);
    put_u8(out, (u & 0x7F) * 2 + 1);
    put_u8(out, u >> 7);
}
// The inverse of ByteReader::compressed_i32 (values from -67108864 to 67108863).
inline void put_compressed_i32(std::string& out, std::int32_t v) {
    if (v >= -16384 && v < 16384) return put_u16(out, static_cast<unsigned>(v + 16384) * 2);
    put_u32(out, static_cast<std::uint32_t>(v + 67108864) * 2 + 1);
}

} // namespace help::writer
