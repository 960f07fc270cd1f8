#pragma once
// Assembles a WMF for tests: an optional placeable header, the standard header, the records,
// EOF. Records are 16-bit words: size in words, function, parameters.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace media_test {

class Wmf {
public:
    // A placeable header maps the logical box (0, 0)-(width, height) onto the picture at
    // units_per_inch; at 96 one logical unit is one pixel. Without it, the window records that
    // follow are the only frame. Without window, no window records are written at all.
    Wmf(int width, int height, bool placeable = true, int units_per_inch = 96, bool window = true)
        : m_placeable(placeable) {
        if (placeable) {
            const std::uint16_t head[] = {0xCDD7,
                                          0x9AC6,
                                          0,
                                          0,
                                          0,
                                          std::uint16_t(width),
                                          std::uint16_t(height),
                                          std::uint16_t(units_per_inch),
                                          0,
                                          0};
            std::uint16_t sum = 0;
            for (std::uint16_t w : head) sum ^= w;
            for (std::uint16_t w : head) put(w);
            put(sum);
        }
        for (std::uint16_t w : {1, 9, 0x300, 0, 0, 4, 0, 0, 0}) put(w);
        if (!window) return;
        record(0x020B, {0, 0});                                        // SETWINDOWORG
        record(0x020C, {std::uint16_t(height), std::uint16_t(width)}); // SETWINDOWEXT
    }
    Wmf& record(std::uint16_t function, std::vector<std::uint16_t> params,
                std::string_view tail = {}) {
        const std::uint32_t words = 3 + std::uint32_t(params.size()) + (tail.size() + 1) / 2;
        put(std::uint16_t(words));
        put(std::uint16_t(words >> 16));
        put(function);
        for (std::uint16_t p : params) put(p);
        m_bytes += tail;
        if (tail.size() % 2) m_bytes.push_back('\0');
        m_max = std::max(m_max, words);
        return *this;
    }
    std::string bytes() const {
        Wmf done = *this;
        done.record(0, {});
        const std::size_t header = m_placeable ? 22 : 0;
        const std::uint32_t words = std::uint32_t((done.m_bytes.size() - header) / 2);
        done.patch16(header + 6, std::uint16_t(words));
        done.patch16(header + 8, std::uint16_t(words >> 16));
        done.patch16(header + 12, std::uint16_t(done.m_max));
        return done.m_bytes;
    }
    std::size_t first_record() const { return (m_placeable ? 22 : 0) + 18; }

    static std::string patched(std::string b, std::size_t at, std::uint16_t v) {
        b[at] = char(v);
        b[at + 1] = char(v >> 8);
        return b;
    }

private:
    void put(std::uint16_t w) {
        m_bytes.push_back(char(w));
        m_bytes.push_back(char(w >> 8));
    }
    void patch16(std::size_t at, std::uint16_t w) { m_bytes = patched(m_bytes, at, w); }

    bool m_placeable;
    std::string m_bytes;
    std::uint32_t m_max = 3;
};

} // namespace media_test
