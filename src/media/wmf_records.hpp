#pragma once
// The record layer of the WMF decoder: the placeable and standard headers, and the chain of
// records checked with libUEMF, each one's bytes ready for bounds-checked field reads.
// Knows nothing of drawing.
#include <cstdint>
#include <string_view>
#include <vector>

#include "media/emf_records.hpp"

namespace media::wmf {

// The one wording for every WMF file that cannot be read.
inline constexpr const char* kBrokenMessage = "メタファイルが有効ではありません";

// A WMF record: its type is the 16-bit function number, its bytes start with the size in words.
// Field reads are bounds-checked as for EMF records.
using Record = emf::Record;

// Offset of the n-th 16-bit parameter of a record.
constexpr std::size_t param(std::size_t n) {
    return 6 + 2 * n;
}

struct Placeable {
    bool present = false;
    std::int16_t left = 0, top = 0, right = 0, bottom = 0; // logical units
    std::uint16_t units_per_inch = 0;
};

// A whole file: an optional placeable header, the standard header, then records each lying
// inside the file, up to and including the end-of-file record.
class Metafile {
public:
    explicit Metafile(std::string_view bytes);
    Metafile(const Metafile&) = delete;
    Metafile& operator=(const Metafile&) = delete;

    const Placeable& placeable() const { return m_placeable; }
    std::uint16_t objects() const { return m_objects; } // the object table's declared size
    const std::vector<Record>& records() const { return m_records; } // EOF excluded
    std::size_t file_size() const { return m_file_size; }

private:
    std::vector<std::uint16_t> m_words;
    std::vector<Record> m_records;
    Placeable m_placeable;
    std::uint16_t m_objects = 0;
    std::size_t m_file_size = 0;
};

} // namespace media::wmf
