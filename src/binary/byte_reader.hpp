#pragma once
// Bounds-checked little-endian reading of the structures of Windows files: bitmaps, icons and
// help files.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace binary {

// Bytes that break their own structure. The message names what was wrong, in English, for logs
// and tests; each reader of a file shows its own Japanese text around it.
class FormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads numbers and strings from a byte range and throws FormatError instead of reading past
// its end. It never owns the bytes.
class ByteReader {
public:
    ByteReader() = default;
    explicit ByteReader(std::string_view bytes, const char* what = "data")
        : m_bytes(bytes), m_what(what) {}

    std::size_t pos() const { return m_pos; }
    std::size_t size() const { return m_bytes.size(); }
    std::size_t left() const { return m_bytes.size() - m_pos; }
    bool at_end() const { return m_pos >= m_bytes.size(); }
    std::string_view bytes() const { return m_bytes; }

    void seek(std::size_t pos) {
        if (pos > m_bytes.size()) fail("offset out of range");
        m_pos = pos;
    }
    void skip(std::size_t n) { advance(n); }

    std::uint8_t u8() { return static_cast<std::uint8_t>(byte(advance(1))); }
    std::uint16_t u16() {
        std::size_t at = advance(2);
        return static_cast<std::uint16_t>(byte(at) | byte(at + 1) << 8);
    }
    std::int16_t i16() { return static_cast<std::int16_t>(u16()); }
    std::uint32_t u32() {
        std::size_t at = advance(4);
        return byte(at) | byte(at + 1) << 8 | byte(at + 2) << 16 | byte(at + 3) << 24;
    }
    std::int32_t i32() { return static_cast<std::int32_t>(u32()); }

    std::string_view take(std::size_t n) { return m_bytes.substr(advance(n), n); }
    // A NUL-terminated string; the NUL is consumed but not returned.
    std::string_view stringz() {
        std::size_t nul = m_bytes.find('\0', m_pos);
        if (nul == std::string_view::npos) fail("string without its terminating NUL");
        std::string_view s = m_bytes.substr(m_pos, nul - m_pos);
        m_pos = nul + 1;
        return s;
    }

    // The help compiler's variable-length numbers: the low bit of the first unit says
    // whether a second unit follows.
    std::uint16_t compressed_u16() {
        std::uint8_t b = u8();
        if (!(b & 1)) return b / 2;
        return static_cast<std::uint16_t>(b / 2 + 128 * u8());
    }
    int compressed_i16() {
        std::uint8_t b = u8();
        if (!(b & 1)) return b / 2 - 64;
        return b / 2 + 128 * u8() - 16384;
    }
    std::uint32_t compressed_u32() {
        std::uint16_t w = u16();
        if (!(w & 1)) return w / 2u;
        return w / 2u + 32768u * u16();
    }
    std::int32_t compressed_i32() {
        std::uint16_t w = u16();
        if (!(w & 1)) return w / 2 - 16384;
        return static_cast<std::int32_t>(w / 2 + 32768 * static_cast<std::int64_t>(u16()) -
                                         67108864);
    }

    [[noreturn]] void fail(const std::string& why) const {
        throw FormatError(std::string(m_what) + ": " + why + " at byte " + std::to_string(m_pos));
    }

private:
    std::uint32_t byte(std::size_t i) const { return static_cast<std::uint8_t>(m_bytes[i]); }
    // Moves past n bytes and returns where they start.
    std::size_t advance(std::size_t n) {
        if (n > m_bytes.size() - m_pos) fail("truncated");
        m_pos += n;
        return m_pos - n;
    }

    std::string_view m_bytes;
    std::size_t m_pos = 0;
    const char* m_what = "data";
};

} // namespace binary
