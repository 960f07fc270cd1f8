// Windows bitmaps. Qt's reader does the decoding; it fills a truncated or overrunning file
// with whatever it has and calls it a success, so the file's layout is checked here first.
#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "binary/byte_reader.hpp"
#include "media/qt/bmp_qimage.hpp"
#include "media/decoders.hpp"

namespace media {

namespace bmp_qimage {

QImage read(std::string_view bytes, const char* format, int index) {
    // The buffer only borrows the bytes; they outlive the reader.
    QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setAutoDetectImageFormat(false);
    reader.setAllocationLimit(static_cast<int>(kPixelLimit * 4 / (1024 * 1024)));
    if (index > 0 && !reader.jumpToImage(index)) return {};
    QImage image;
    if (!reader.read(&image)) return {};
    return image;
}

Picture keep_clip(const QImage& image, int clip_width, int clip_height) {
    Picture picture;
    picture.width = image.width();
    picture.height = image.height();
    picture.stored_width = std::clamp(clip_width, 0, picture.width);
    picture.stored_height = std::clamp(clip_height, 0, picture.height);
    if (picture.empty()) return picture;
    const QImage argb = image.copy(0, 0, picture.stored_width, picture.stored_height)
                            .convertToFormat(QImage::Format_ARGB32);
    picture.pixels.resize(static_cast<std::size_t>(picture.stored_width) * picture.stored_height);
    for (int y = 0; y < picture.stored_height; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        std::copy(row, row + picture.stored_width,
                  picture.pixels.begin() + static_cast<std::ptrdiff_t>(y) * picture.stored_width);
    }
    return picture;
}

} // namespace bmp_qimage

namespace {

constexpr const char* kInvalid = "ビットマップ イメージが有効ではありません";
constexpr const char* kTooLarge = "ビットマップ イメージが大きすぎます";

constexpr std::uint32_t kRle8 = 1;
constexpr std::uint32_t kRle4 = 2;

// What the layout check needs from the headers; Qt reads the rest (palette, masks) itself.
struct Layout {
    std::size_t data_offset = 0;
    std::int64_t width = 0;
    std::int64_t rows = 0; // absolute: top-down bitmaps have a negative height
    std::uint32_t bit_count = 0;
    std::uint32_t compression = 0;
};

std::optional<Layout> read_layout(std::string_view bytes) {
    if (bytes.size() < 26 || bytes[0] != 'B' || bytes[1] != 'M') return std::nullopt;
    binary::ByteReader file(bytes, "bitmap");
    file.seek(10);
    Layout layout;
    layout.data_offset = file.u32();
    const std::uint32_t header_size = file.u32();
    if (header_size < 12 || header_size > bytes.size() - 14) return std::nullopt;
    // The header lies inside the file now: reading its fields cannot fail.
    if (header_size == 12) { // OS/2 1.x core header: 16-bit fields, never compressed
        layout.width = file.u16();
        layout.rows = file.u16();
        file.skip(2); // planes
        layout.bit_count = file.u16();
    } else {
        if (header_size < 16) return std::nullopt;
        layout.width = file.i32();
        layout.rows = std::llabs(file.i32());
        file.skip(2); // planes
        layout.bit_count = file.u16();
        layout.compression = header_size >= 20 ? file.u32() : 0;
    }
    if (layout.data_offset > bytes.size()) return std::nullopt;
    return layout;
}

// Walks an RLE8 or RLE4 stream without drawing: every run must stay inside its row, every
// delta inside the picture, and the data must end with an end-of-bitmap code or with the
// last row complete. Encoders of RLE4 write pixels in pairs, so a run may spill into the
// row's padding (as far as an uncompressed row would reach); anything beyond that is damage.
bool rle_is_sound(std::string_view data, const Layout& layout) {
    const bool four_bit = layout.compression == kRle4;
    const std::int64_t row_end =
        (layout.width * (four_bit ? 4 : 8) + 31) / 32 * 32 / (four_bit ? 4 : 8);
    std::int64_t x = 0, y = 0;
    std::size_t at = 0;
    while (at + 2 <= data.size()) {
        const unsigned count = static_cast<unsigned char>(data[at]);
        const unsigned code = static_cast<unsigned char>(data[at + 1]);
        at += 2;
        if (count > 0) { // encoded run
            if (y >= layout.rows || x + count > row_end) return false;
            x += count;
        } else if (code == 0) { // end of line
            x = 0;
            if (++y > layout.rows) return false;
        } else if (code == 1) { // end of bitmap
            return true;
        } else if (code == 2) { // delta
            if (at + 2 > data.size()) return false;
            x += static_cast<unsigned char>(data[at]);
            y += static_cast<unsigned char>(data[at + 1]);
            at += 2;
            if (x > layout.width || y > layout.rows) return false;
        } else { // absolute run, padded to a 16-bit boundary
            const std::size_t length = four_bit ? (code + 1) / 2 : code;
            if (y >= layout.rows || x + code > row_end) return false;
            at += length + (length & 1);
            if (at > data.size()) return false;
            x += code;
        }
    }
    return y >= layout.rows;
}

// Only what would make Qt read past the data or invent pixels is checked; header fields
// that Qt itself refuses (bit counts, compressions, palettes) are left to it.
void check_layout(std::string_view bytes, const Layout& layout) {
    if (layout.width <= 0 || layout.rows <= 0) throw DecodeError(kInvalid);
    if (layout.width * layout.rows > bmp_qimage::kPixelLimit) throw DecodeError(kTooLarge);
    const std::string_view data = bytes.substr(layout.data_offset);
    if (layout.compression == kRle8 || layout.compression == kRle4) {
        if (!rle_is_sound(data, layout)) throw DecodeError(kInvalid);
        return;
    }
    if (layout.bit_count == 0 || layout.bit_count > 64) return; // Qt refuses these itself
    const std::int64_t stride = (layout.width * layout.bit_count + 31) / 32 * 4;
    if (stride * layout.rows > static_cast<std::int64_t>(data.size())) throw DecodeError(kInvalid);
}

} // namespace

Picture decode_bmp(std::string_view bytes, int clip_width, int clip_height) {
    const std::optional<Layout> layout = read_layout(bytes);
    if (!layout) throw DecodeError(kInvalid);
    check_layout(bytes, *layout);
    const QImage image = bmp_qimage::read(bytes, "bmp");
    if (image.isNull()) throw DecodeError(kInvalid);
    return bmp_qimage::keep_clip(image, clip_width, clip_height);
}

} // namespace media
