#include "media/wmf_records.hpp"

#include <cstring>
#include <uwmf.h>

namespace media::wmf {
namespace {

constexpr std::size_t kPadding = 16;
constexpr std::size_t kHeaderWords = 9;
constexpr std::size_t kMaxRecords = 4'000'000;

} // namespace

// The rules for the headers and the chain, as Windows and the common readers apply them:
// - The standard header must say it is a metafile in memory or on disk (type 1 or 2) and be
//   nine words long. Its file size, largest record and record counts are hints that writers get
//   wrong (a word short, slack after EOF); they are not checked and nothing is sized by them.
// - Every record is at least three words and lies inside the file (libUEMF's record check).
// - The chain must reach the end-of-file record (function 0); bytes after it are ignored. A file
//   that stops before it, or a record that runs past the end, is broken.
// - Records of functions the player does not know are skipped by the player, not refused here.
Metafile::Metafile(std::string_view bytes) : m_file_size(bytes.size()) {
    if (bytes.size() > 0xFFFFFFF0u) emf::fail();
    // libUEMF reads 16-bit fields in place; give it aligned memory with a zeroed tail.
    m_words.assign((bytes.size() + kPadding + 1) / 2, 0);
    std::memcpy(m_words.data(), bytes.data(), bytes.size());
    const char* base = reinterpret_cast<const char*>(m_words.data());
    const char* limit = base + bytes.size();

    U_WMRPLACEABLE placeable{};
    U_WMRHEADER header{};
    const int header_end = wmfheader_get(base, limit, &placeable, &header);
    if (header_end <= 0) emf::fail();
    if ((header.iType != 1 && header.iType != 2) || header.Size16w != kHeaderWords) emf::fail();
    if (placeable.Key == 0x9AC6CDD7) {
        m_placeable = {true,
                       placeable.Dst.left,
                       placeable.Dst.top,
                       placeable.Dst.right,
                       placeable.Dst.bottom,
                       placeable.Inch};
    }
    m_objects = header.nObjects;

    const char* at = base + header_end;
    while (true) {
        if (limit - at < 6) emf::fail();
        const std::size_t size = U_WMRRECSAFE_get(at, limit);
        if (size == 0) emf::fail();
        std::uint16_t function;
        std::memcpy(&function, at + 4, 2);
        if (function == 0) break; // EOF
        if (m_records.size() >= kMaxRecords) emf::fail();
        m_records.emplace_back(function,
                               std::span(reinterpret_cast<const unsigned char*>(at), size));
        at += size;
    }
}

} // namespace media::wmf
