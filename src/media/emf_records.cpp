#include "media/emf_records.hpp"

#include <uemf.h>
#include <uemf_safe.h>

namespace media::emf {
namespace {

constexpr std::uint32_t kSignature = 0x464D4520; // " EMF"
constexpr std::size_t kMinHeader = 88;           // the oldest header layout
constexpr std::size_t kPadding = 16;

// libUEMF has no checker for these and prints a warning to stdout when asked; their
// contents are opaque to the player anyway, so the size walk is all they get. Text records get
// a check of our own (check_text); comments none (see check_record).
bool libuemf_checks(std::uint32_t type) {
    switch (type) {
    case U_EMR_EXTTEXTOUTA:
    case U_EMR_EXTTEXTOUTW:
    case U_EMR_COMMENT:
    case 69:
    case 96:
    case 97:
    case 102:
    case 103:
    case 105:
    case 106:
    case 107:
    case 109:
    case 110:
    case 111:
    case 112:
    case 113:
    case 117:
    case 119:
    case 120:
    case 121:
        return false;
    default:
        return type >= U_EMR_MIN && type <= U_EMR_MAX;
    }
}

// A text record: its string, and its spacing when it has one, lie inside the record. The
// rectangle is there unless the options say ETO_NO_RECT; the spacing offset follows it, or the
// options directly when it is absent. libUEMF's own check wants room for a spacing entry per
// character even when the offset is zero (no spacing), and so refuses long strings without one.
void check_text(const Record& r, bool wide) {
    const std::uint32_t chars = r.u32(44);
    r.array(r.u32(48), chars, wide ? 2 : 1);
    const std::uint32_t options = r.u32(52);
    const std::uint32_t dx_at = r.u32(options & U_ETO_NO_RECT ? 56 : 72);
    if (dx_at != 0) r.array(dx_at, chars, options & U_ETO_PDY ? 8 : 4);
}

} // namespace

void fail() {
    throw DecodeError(kBrokenMessage);
}

RectL read_rect(const Record& record, std::size_t offset) {
    return {record.i32(offset), record.i32(offset + 4), record.i32(offset + 8),
            record.i32(offset + 12)};
}

Metafile::Metafile(std::string_view bytes) {
    // Sizes are 32-bit in the format; a larger file cannot be one.
    if (bytes.size() < kMinHeader || bytes.size() > 0xFFFFFFF0u) fail();
    // libUEMF reads records through structs, and one of its checks peeks a word past a
    // short record: give it aligned memory with a zeroed tail.
    m_words.assign((bytes.size() + kPadding + 3) / 4, 0);
    std::memcpy(m_words.data(), bytes.data(), bytes.size());
    const auto* base = reinterpret_cast<const unsigned char*>(m_words.data());
    const Record whole(0, {base, bytes.size()});

    if (whole.u32(0) != U_EMR_HEADER) fail();
    // The header's byte and record counts are not trusted: writers get them wrong by a record
    // or leave slack after EOF, and Windows plays such files. What decides is the chain itself:
    // every record lies inside the file, and the chain reaches EOF before the file ends. A
    // file cut short anywhere fails that way, whatever its header says.
    std::size_t at = 0;
    while (true) {
        if (bytes.size() - at < 8) fail();
        const std::uint32_t type = whole.u32(at);
        const std::uint32_t size = whole.u32(at + 4);
        if (size < 8 || size % 4 != 0 || size > bytes.size() - at) fail();
        if (m_records.size() >= kMaxRecords) fail();
        m_records.emplace_back(type, std::span(base + at, size));
        check_record(m_records.back());
        at += size;
        if (type == U_EMR_EOF) break;
    }
    read_header();
}

void Metafile::check_record(const Record& record) const {
    // Record types this reader does not know are skipped, as Windows skips them; their size
    // has already been checked with the chain.
    if (record.type() < U_EMR_MIN || record.type() > U_EMR_MAX) return;
    if (record.type() == U_EMR_HEADER && m_records.size() != 1) fail();
    if (libuemf_checks(record.type()) &&
        !U_emf_record_safe(reinterpret_cast<const char*>(record.data())))
        fail();
    if (record.type() == U_EMR_EXTTEXTOUTA || record.type() == U_EMR_EXTTEXTOUTW)
        check_text(record, record.type() == U_EMR_EXTTEXTOUTW);
    // What a comment holds (EMF+ records, a writer's private data) never makes a file invalid:
    // its size has been checked with the chain, and the EMF+ reader skips what it cannot read.
}

void Metafile::read_header() {
    const Record& h = m_records.front();
    if (h.size() < kMinHeader || h.u32(40) != kSignature) fail();
    m_header.bounds = read_rect(h, 8);
    m_header.frame = read_rect(h, 24);
    m_header.handles = h.u16(56);
    const std::uint32_t description_chars = h.u32(60);
    const std::uint32_t description_offset = h.u32(64);
    if (description_chars != 0) {
        if (description_offset < kMinHeader) fail();
        h.array(description_offset, description_chars, 2);
    }
    m_header.device_width = h.i32(72);
    m_header.device_height = h.i32(76);
    m_header.device_width_mm = h.i32(80);
    m_header.device_height_mm = h.i32(84);
    // Later headers grow two extensions; the description, when present, starts after them.
    const auto extension_fits = [&](std::size_t end) {
        return h.size() >= end && (description_chars == 0 || description_offset >= end);
    };
    // Windows 98/2000 also give the reference device in micrometres.
    if (extension_fits(108) && h.i32(100) > 0 && h.i32(104) > 0) {
        m_header.device_width_mm = h.i32(100) / 1000.0;
        m_header.device_height_mm = h.i32(104) / 1000.0;
    }
    if (extension_fits(100)) {
        const std::uint32_t format_size = h.u32(88);
        if (format_size != 0) {
            if (h.u32(92) < kMinHeader) fail();
            h.bytes(h.u32(92), format_size);
        }
    }
}

} // namespace media::emf
