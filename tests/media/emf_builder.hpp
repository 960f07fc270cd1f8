#pragma once
// Assembles an EMF for tests, record by record: the header of a 96-dpi reference device, the
// records added, EOF; counts and lengths are filled in at the end.
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace media_test {

// Hundredths of a millimetre on a 96-dpi screen, where the fixtures' reference device lies.
inline std::int32_t hundredths(int pixels) {
    return std::int32_t(std::lround(pixels * 2540 / 96.0));
}

// Assembles an EMF: header, the records added, EOF; counts and lengths filled in at the end.
// The reference device is a 96-dpi screen, so logical units in MM_TEXT are picture pixels.
class Emf {
public:
    Emf(int width, int height, int handles = 4) : m_handles(handles) {
        record(1, {0,
                   0,
                   width - 1,
                   height - 1,
                   0,
                   0,
                   hundredths(width),
                   hundredths(height),
                   0x464D4520,
                   0x10000,
                   0,
                   0,
                   0,
                   0,
                   0,
                   0,
                   960,
                   960,
                   254,
                   254});
    }
    Emf& record(std::uint32_t type, std::vector<std::int32_t> fields) {
        put(type);
        put(8 + 4 * fields.size());
        for (std::int32_t f : fields) put(std::uint32_t(f));
        ++m_count;
        return *this;
    }
    // A record of any bytes after its type and size, padded to whole words.
    Emf& record_bytes(std::uint32_t type, std::string_view bytes) {
        const std::size_t padded = (bytes.size() + 3) / 4 * 4;
        put(type);
        put(std::uint32_t(8 + padded));
        m_bytes += bytes;
        m_bytes.append(padded - bytes.size(), '\0');
        ++m_count;
        return *this;
    }
    std::string bytes() const {
        Emf done = *this;
        done.record(14, {0, 16, 20});
        done.patch(48, std::uint32_t(done.m_bytes.size()));
        done.patch(52, done.m_count);
        done.patch(56, m_handles);
        return done.m_bytes;
    }
    // Tweaks a field after assembly, for damaged copies.
    static std::string patched(std::string bytes, std::size_t at, std::uint32_t value) {
        const char field[] = {char(value), char(value >> 8), char(value >> 16), char(value >> 24)};
        return bytes.replace(at, 4, field, 4);
    }
    std::size_t size() const { return m_bytes.size(); }

private:
    void put(std::uint32_t v) {
        for (int i = 0; i < 4; ++i) m_bytes.push_back(char(v >> (8 * i)));
    }
    void patch(std::size_t at, std::uint32_t v) { m_bytes = patched(m_bytes, at, v); }

    std::string m_bytes;
    std::uint32_t m_count = 0;
    std::uint32_t m_handles;
};

} // namespace media_test
