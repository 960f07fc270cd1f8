// BMP and ICO files on the image-library-free bitmap decoder. The icon entry is chosen as the
// desktop reader chooses it (icon_choice.hpp).
#include <cstdlib>
#include <vector>

#include "binary/byte_reader.hpp"
#include "media/dib.hpp"
#include "media/icon_choice.hpp"

namespace media {
namespace {

// Strips the container from a BMP or icon file and hands decode_dib two views into the caller's
// bytes, one for the info header and its tables, one for the pixels. For a BMP the file header
// says where to split; for an icon the directory is scanned, choose_icon_entry picks one of the
// usable entries and dib_bits_offset finds the split. Integer reads go through le, which turns a
// read outside the file into a DecodeError.
constexpr const char* kBmpInvalid = "ビットマップ イメージが有効ではありません";
constexpr const char* kBmpTooLarge = "ビットマップ イメージが大きすぎます";
constexpr const char* kIcoInvalid = "アイコン イメージが有効ではありません";
constexpr const char* kIcoTooLarge = "アイコン イメージが大きすぎます";

// A field of `s` at `at`, n bytes little-endian; outside `s` the file is damaged.
std::uint32_t le(std::string_view s, std::size_t at, int n, const char* invalid) {
    try {
        binary::ByteReader r(s);
        r.seek(at);
        return n == 1 ? r.u8() : n == 2 ? r.u16() : r.u32();
    } catch (const binary::FormatError&) {
        throw DecodeError(invalid);
    }
}

struct Entry {
    int width = 0, height = 0, bit_count = 0;
    std::string_view data;
};

} // namespace

Picture read_bmp(std::string_view bytes, int clip_width, int clip_height) {
    if (bytes.size() < 26 || bytes[0] != 'B' || bytes[1] != 'M') throw DecodeError(kBmpInvalid);
    const std::size_t offset = le(bytes, 10, 4, kBmpInvalid);
    // Both bounds must hold before the split: offset - 14 is unsigned and would wrap, and substr
    // throws its own exception past the end. An offset of 54 leaves a 40-byte header view.
    if (offset > bytes.size() || offset < 14) throw DecodeError(kBmpInvalid);
    return decode_dib(bytes.substr(14, offset - 14), bytes.substr(offset), false, clip_width,
                      clip_height, kBmpInvalid, kBmpTooLarge);
}

Picture read_ico(std::string_view bytes, int clip_width, int clip_height) {
    const auto field = [&](std::size_t at, int n) { return le(bytes, at, n, kIcoInvalid); };
    const std::uint32_t type = field(2, 2);
    const std::size_t count = field(4, 2);
    if (field(0, 2) != 0 || (type != 1 && type != 2) || count == 0) throw DecodeError(kIcoInvalid);
    std::vector<Entry> entries;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = 6 + i * 16;
        const std::size_t offset = field(at + 12, 4);
        // An entry pointing past the end is skipped, so that the others can still be shown; a
        // directory that is itself cut short throws in field.
        if (offset >= bytes.size()) continue;
        Entry e;
        // The size is stored in one byte, so 0 stands for 256.
        e.width = static_cast<int>(field(at, 1)) ?: 256;
        e.height = static_cast<int>(field(at + 1, 1)) ?: 256;
        e.data = bytes.substr(offset);
        if (e.data.substr(0, 8) == "\x89PNG\r\n\x1a\n") {
            e.bit_count = 32;
        } else if (e.data.size() >= 40 && le(e.data, 0, 4, kIcoInvalid) >= 40) {
            // The depth comes from the bitmap's own header, not from the directory.
            e.bit_count = static_cast<int>(le(e.data, 14, 2, kIcoInvalid));
        } else {
            continue;
        }
        entries.push_back(e);
    }
    if (entries.empty()) throw DecodeError(kIcoInvalid);
    const Entry* best = &choose_icon_entry(entries);
    if (best->data.substr(0, 4) == "\x89PNG") // PNG entries come with the desktop's reader later
        throw DecodeError(kIcoInvalid);
    const std::size_t bits = dib_bits_offset(best->data, kIcoInvalid);
    if (bits > best->data.size()) throw DecodeError(kIcoInvalid);
    return decode_dib(best->data.substr(0, bits), best->data.substr(bits), true, clip_width,
                      clip_height, kIcoInvalid, kIcoTooLarge);
}

} // namespace media
