#pragma once
// Assembles EMF+ records for tests: fields, objects and records, each record put into an EMF
// comment of its own (or several records into one) of an Emf from emf_builder.hpp.
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "emf_builder.hpp"

namespace media_test::plus {

inline std::string u32(std::uint32_t v) {
    return {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
}
inline std::string u16(std::uint16_t v) {
    return {char(v), char(v >> 8)};
}
inline std::string f32(float v) {
    return u32(std::bit_cast<std::uint32_t>(v));
}
inline std::string floats(std::initializer_list<float> values) {
    std::string out;
    for (float v : values) out += f32(v);
    return out;
}

// One EMF+ record: type, flags, sizes, data padded to whole words.
inline std::string record(std::uint16_t type, std::uint16_t flags, const std::string& data) {
    const std::string padded = data + std::string((4 - data.size() % 4) % 4, '\0');
    return u16(type) + u16(flags) + u32(std::uint32_t(12 + padded.size())) +
           u32(std::uint32_t(data.size())) + padded;
}

// The header record: version, flags, 96 dpi. dual: the file also draws with EMF records.
inline std::string header(bool dual = false) {
    return record(0x4001, dual ? 1 : 0, u32(0xDBC01002) + u32(1) + u32(96) + u32(96));
}

// Objects (the EmfPlusObject record's data starts with the object's version).
inline std::string solid_brush(std::uint32_t argb) {
    return u32(0xDBC01002) + u32(0) + u32(argb);
}
inline std::string pen(float width, std::uint32_t argb) {
    return u32(0xDBC01002) + u32(0) + u32(0) + u32(0) + f32(width) + solid_brush(argb);
}
// A path of lines through the points, closed.
inline std::string polygon_path(const std::vector<std::pair<float, float>>& points) {
    std::string out = u32(0xDBC01002) + u32(std::uint32_t(points.size())) + u32(0);
    for (auto [x, y] : points) out += floats({x, y});
    for (std::size_t i = 0; i < points.size(); ++i)
        out += char(i == 0 ? 0 : i + 1 == points.size() ? 0x81 : 0x01);
    return out + std::string((4 - points.size() % 4) % 4, '\0');
}
inline std::string font(float em_pixels, const std::u16string& family) {
    std::string out = u32(0xDBC01002) + f32(em_pixels) + u32(2) + u32(0) + u32(0) +
                      u32(std::uint32_t(family.size()));
    for (char16_t c : family) out += u16(c);
    return out;
}
inline std::string object(std::uint8_t id, std::uint8_t kind, const std::string& bytes) {
    return record(0x4008, std::uint16_t(kind << 8 | id), bytes);
}

// Records of the object kinds named in read order.
enum Kind : std::uint8_t { kBrush = 1, kPen, kPath, kRegion, kImage, kFont, kStringFormat };

// A comment holding the records given.
inline Emf& comment(Emf& e, const std::string& records) {
    const std::string data = u32(0x2B464D45) + records;
    return e.record_bytes(70, u32(std::uint32_t(data.size())) + data);
}

} // namespace media_test::plus
