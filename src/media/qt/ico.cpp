// Windows icons and cursors. Of the images in the file, the one Windows would use for its
// standard 32 x 32 icon is shown (icon_choice.hpp), at its own size: it does not scale the image.
//
// Qt's icon reader draws the chosen bitmap entry with its AND mask; PNG entries are read as
// PNG. Entries are checked against the file first, since Qt takes a declared size on trust.
#include <cstdlib>
#include <optional>
#include <vector>

#include "binary/byte_reader.hpp"
#include "media/qt/bmp_qimage.hpp"
#include "media/decoders.hpp"
#include "media/icon_choice.hpp"

namespace media {
namespace {

constexpr const char* kInvalid = "アイコン イメージが有効ではありません";
constexpr const char* kTooLarge = "アイコン イメージが大きすぎます";

constexpr std::size_t kDirectorySize = 6;
constexpr std::size_t kEntrySize = 16;

struct Entry {
    int index = 0;
    int width = 0; // as the directory declares it (0 there means 256)
    int height = 0;
    int bit_count = 0;
    std::string_view data;
    bool png = false;
};

bool is_png(std::string_view data) {
    return data.substr(0, 8) == "\x89PNG\r\n\x1a\n";
}

// Entries that start outside the file, or that are neither PNG nor a bitmap with at least a
// BITMAPINFOHEADER, are not candidates. The directory's byte count is not relied on: real
// cursors understate it, and the bitmap's own header says how much data it needs.
std::vector<Entry> read_directory(std::string_view bytes) {
    if (bytes.size() < kDirectorySize) throw DecodeError(kInvalid);
    binary::ByteReader directory(bytes, "icon directory");
    const std::uint16_t reserved = directory.u16();
    const std::uint16_t type = directory.u16(); // 1 icon, 2 cursor
    const std::size_t count = directory.u16();
    if (reserved != 0 || (type != 1 && type != 2) || count == 0 ||
        kDirectorySize + count * kEntrySize > bytes.size())
        throw DecodeError(kInvalid);
    // The directory lies inside the file now: reading its entries cannot fail.
    std::vector<Entry> entries;
    for (std::size_t i = 0; i < count; ++i) {
        Entry entry;
        entry.index = static_cast<int>(i);
        entry.width = directory.u8();
        entry.height = directory.u8();
        directory.skip(10); // colours, reserved, planes or hot spot, bit count, byte count
        const std::size_t offset = directory.u32();
        if (offset >= bytes.size()) continue;
        if (entry.width == 0) entry.width = 256;
        if (entry.height == 0) entry.height = 256;
        entry.data = bytes.substr(offset);
        entry.png = is_png(entry.data);
        if (entry.png) {
            entry.bit_count = 32;
        } else if (entry.data.size() >= 40 && binary::ByteReader(entry.data).u32() >= 40) {
            // The directory's own bit count is often 0, and in a cursor it is the hot spot.
            binary::ByteReader header(entry.data);
            header.seek(14);
            entry.bit_count = header.u16();
        } else {
            continue;
        }
        entries.push_back(entry);
    }
    if (entries.empty()) throw DecodeError(kInvalid);
    return entries;
}

// The bitmap's colour table, XOR image and AND mask must all lie inside the file.
// The header's fields were checked to lie inside when the entry was listed.
void check_bitmap(const Entry& entry) {
    const std::string_view dib = entry.data;
    binary::ByteReader header(dib, "icon bitmap");
    const std::int64_t header_size = header.u32();
    const std::int64_t width = header.i32();
    const std::int64_t rows = header.i32() / 2; // XOR + AND
    header.skip(2);                             // planes
    const std::int64_t bit_count = header.u16();
    if (width <= 0 || rows <= 0 || bit_count == 0 || bit_count > 32) throw DecodeError(kInvalid);
    if (width * rows > bmp_qimage::kPixelLimit) throw DecodeError(kTooLarge);
    header.skip(16); // compression, image size, resolution
    std::int64_t colours = header.u32();
    if (colours == 0 && bit_count <= 8) colours = std::int64_t{1} << bit_count;
    const std::int64_t xor_stride = (width * bit_count + 31) / 32 * 4;
    const std::int64_t and_stride = (width + 31) / 32 * 4;
    const std::int64_t needed = header_size + colours * 4 + (xor_stride + and_stride) * rows;
    if (needed > static_cast<std::int64_t>(dib.size())) throw DecodeError(kInvalid);
}

} // namespace

Picture decode_ico(std::string_view bytes, int clip_width, int clip_height) {
    const std::vector<Entry> entries = read_directory(bytes);
    const Entry& entry = choose_icon_entry(entries);
    QImage image;
    if (entry.png) {
        image = bmp_qimage::read(entry.data, "png");
    } else {
        check_bitmap(entry);
        image = bmp_qimage::read(bytes, "ico", entry.index);
    }
    if (image.isNull()) throw DecodeError(kInvalid);
    return bmp_qimage::keep_clip(image, clip_width, clip_height);
}

} // namespace media
