#pragma once
// The record layer of the EMF decoder: splits a file into checked records and reads their
// fields without ever touching a byte outside the record. Knows nothing of drawing.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

#include "media/picture.hpp"

namespace media::emf {

// The one wording for every EMF file that cannot be read.
inline constexpr const char* kBrokenMessage = "拡張メタファイルが有効ではありません";

[[noreturn]] void fail();

// One record's bytes, its 8-byte type and size prefix included. Every field access is
// bounds-checked; reading past the record is a broken file (DecodeError), not a crash.
class Record {
public:
    Record() = default;
    Record(std::uint32_t type, std::span<const unsigned char> bytes)
        : m_type(type), m_bytes(bytes) {}

    std::uint32_t type() const { return m_type; }
    std::size_t size() const { return m_bytes.size(); }
    const unsigned char* data() const { return m_bytes.data(); }

    bool has(std::size_t offset, std::size_t count) const {
        return offset <= m_bytes.size() && count <= m_bytes.size() - offset;
    }
    std::span<const unsigned char> bytes(std::size_t offset, std::size_t count) const {
        if (!has(offset, count)) fail();
        return m_bytes.subspan(offset, count);
    }
    // Bytes of count elements of element_size each, with the multiplication overflow-checked.
    std::span<const unsigned char> array(std::size_t offset, std::uint64_t count,
                                         std::size_t element_size) const {
        if (count > m_bytes.size() / element_size) fail();
        return bytes(offset, static_cast<std::size_t>(count) * element_size);
    }

    std::uint32_t u32(std::size_t offset) const { return read<std::uint32_t>(offset); }
    std::int32_t i32(std::size_t offset) const { return read<std::int32_t>(offset); }
    std::uint16_t u16(std::size_t offset) const { return read<std::uint16_t>(offset); }
    std::int16_t i16(std::size_t offset) const { return read<std::int16_t>(offset); }
    float f32(std::size_t offset) const { return read<float>(offset); }

private:
    template <typename T> T read(std::size_t offset) const {
        T value;
        std::memcpy(&value, bytes(offset, sizeof(T)).data(), sizeof(T));
        return value;
    }

    std::uint32_t m_type = 0;
    std::span<const unsigned char> m_bytes;
};

struct RectL {
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
};

RectL read_rect(const Record& record, std::size_t offset);

// What the header tells the player.
struct Header {
    RectL bounds;                                     // inclusive, in the reference device's pixels
    RectL frame;                                      // inclusive, in 0.01 mm
    std::int32_t device_width = 0, device_height = 0; // reference device, pixels
    double device_width_mm = 0, device_height_mm = 0; // reference device, millimetres
    std::uint32_t handles = 0;                        // object table size, slot 0 unused

    // Fixed map modes are physical units; the reference device tells how many pixels a
    // millimetre is. Writers that leave it out get the screen's 96 dpi.
    double pixels_per_mm_x() const { return per_mm(device_width, device_width_mm); }
    double pixels_per_mm_y() const { return per_mm(device_height, device_height_mm); }

private:
    static double per_mm(double pixels, double mm) {
        return pixels > 0 && mm > 0 ? pixels / mm : 96.0 / 25.4;
    }
};

// A whole file, checked record by record: the first record is the header, every record lies
// inside the file, every known one passes libUEMF's size checks, and the last one is EOF. Holds its
// own aligned copy of the bytes, to which the records point.
class Metafile {
public:
    explicit Metafile(std::string_view bytes);
    Metafile(const Metafile&) = delete;
    Metafile& operator=(const Metafile&) = delete;

    const Header& header() const { return m_header; }
    // Every record from the header to EOF, both included.
    const std::vector<Record>& records() const { return m_records; }

private:
    void read_header();
    void check_record(const Record& record) const;

    std::vector<std::uint32_t> m_words;
    std::vector<Record> m_records;
    Header m_header;
};

// Caps that keep a hostile file's work bounded.
inline constexpr std::size_t kMaxRecords = 4'000'000;
inline constexpr std::int64_t kMaxSide = 16384;
inline constexpr std::int64_t kMaxPixels = 64LL * 1024 * 1024;

} // namespace media::emf
