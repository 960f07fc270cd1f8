// Reads every field through the bounds-checked reader: a field outside the data is damage,
// reported as the caller's message, never read.
#include "media/dib.hpp"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "binary/byte_reader.hpp"

namespace media {
namespace {

constexpr std::uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2, kBitfields = 3, kAlphaBitfields = 6;

// Random access to little-endian fields, as the headers and pixel rows need it.
struct Reader {
    // Mutable because seeking moves the reader, while `u` is const. `u` seeks before it reads, so
    // no call depends on an earlier one.
    mutable binary::ByteReader bytes;
    std::uint32_t u(std::size_t at, int n) const {
        bytes.seek(at);
        switch (n) {
        case 1:
            return bytes.u8();
        case 2:
            return bytes.u16();
        case 3:
            return bytes.u16() | std::uint32_t{bytes.u8()} << 16;
        default:
            return bytes.u32();
        }
    }
    std::size_t size() const { return bytes.size(); }
};

// Both header forms reduced to one. read_header leaves `height` without a sign and keeps the
// direction of the rows in `top_down`.
struct Header {
    std::uint32_t size = 0;
    std::int64_t width = 0, height = 0;
    bool top_down = false;
    int bit_count = 0;
    std::uint32_t compression = kRgb;
    std::uint32_t colours = 0;
    std::uint32_t masks[4] = {0, 0, 0, 0}; // red, green, blue, alpha
    std::size_t table_at = 0;              // where the colour table starts
    int table_entry = 4;                   // bytes per colour-table entry
};

Header read_header(const Reader& r, const char* invalid) {
    Header h;
    h.size = r.u(0, 4);
    // Its sizes are unsigned 16-bit fields. It has no compression or colour count, so those keep
    // their defaults, and its rows run bottom-up.
    if (h.size == 12) { // OS/2 core header
        h.width = r.u(4, 2);
        h.height = r.u(6, 2);
        h.bit_count = int(r.u(10, 2));
        h.table_at = 12;
        h.table_entry = 3;
        return h;
    }
    if (h.size < 40) throw DecodeError(invalid);
    h.width = static_cast<std::int32_t>(r.u(4, 4));
    const auto height = static_cast<std::int32_t>(r.u(8, 4));
    h.top_down = height < 0;
    // Widened before it is negated, because -2147483648 has no positive counterpart in 32 bits.
    h.height = height < 0 ? -std::int64_t(height) : height;
    h.bit_count = int(r.u(14, 2));
    h.compression = r.u(16, 4);
    h.colours = r.u(32, 4);
    h.table_at = h.size;
    if (h.compression == kBitfields || h.compression == kAlphaBitfields) {
        const int count = h.compression == kAlphaBitfields ? 4 : 3;
        const std::size_t masks_at = h.size >= 52 ? 40 : h.size; // in the header, or after it
        for (int i = 0; i < count; ++i) h.masks[i] = r.u(masks_at + 4 * i, 4);
        if (h.size >= 56) h.masks[3] = r.u(52, 4);
        // Masks behind the header push the colour table back: after a 40-byte header, three masks
        // put it at 52 and four at 56.
        if (h.size < 52) h.table_at = h.size + 4 * count;
    }
    return h;
}

// For indexed pictures the table has 2^bit_count entries whatever the file supplies, so no pixel
// index can fall outside it. With 4 bits and 10 stored colours, entries 10 to 15 stay opaque
// black. The caller must have checked bit_count.
std::vector<std::uint32_t> read_table(const Reader& r, const Header& h) {
    if (h.bit_count > 8) return {};
    std::size_t count = h.colours != 0 ? h.colours : std::size_t{1} << h.bit_count;
    count = std::min<std::size_t>(count, 256);
    // A table that runs into the pixels is cut where they start, as Windows reads it.
    if (h.table_at <= r.size())
        count = std::min<std::size_t>(count, (r.size() - h.table_at) / h.table_entry);
    std::vector<std::uint32_t> table(std::size_t{1} << h.bit_count, 0xFF000000);
    for (std::size_t i = 0; i < count && i < table.size(); ++i) {
        const std::size_t at = h.table_at + i * h.table_entry;
        // Only three bytes are read, even from a 4-byte entry: its last byte is ignored and alpha
        // is set to 255.
        table[i] = 0xFF000000 | r.u(at, 3);
    }
    return table;
}

// The value of a colour field scaled to 0..255.
std::uint32_t channel(std::uint32_t pixel, std::uint32_t mask) {
    if (mask == 0) return 0;
    int shift = 0;
    while (!(mask >> shift & 1)) ++shift;
    // The largest value the field can hold. For 5 bits it is 31, so the factor is 256 / 32 = 8 and
    // full strength gives 248; a 10-bit field drops its low two bits.
    const std::uint32_t max = mask >> shift;
    const std::uint32_t value = (pixel & mask) >> shift;
    // As Windows and Qt widen a short field: multiplied up, not stretched to 255; a long one
    // keeps its top eight bits.
    if (max < 255) return value * (256 / (max + 1));
    // A field of all 32 bits counts 32: a shift by 32 would be no shift at all on most machines.
    int bits = 0;
    while (bits < 32 && max >> bits) ++bits;
    return value >> (bits - 8);
}

std::uint32_t direct_colour(std::uint32_t v, const Header& h) {
    // Without an alpha mask the pixel is opaque; channel would return 0 for an empty mask and make
    // it transparent.
    const std::uint32_t a = h.masks[3] != 0 ? channel(v, h.masks[3]) : 255;
    return a << 24 | channel(v, h.masks[0]) << 16 | channel(v, h.masks[1]) << 8 |
           channel(v, h.masks[2]);
}

// Colour-table indices of an RLE8 or RLE4 stream; pixels the stream skips keep index 0.
std::vector<std::uint8_t> expand_rle(const Reader& r, const Header& h, const char* invalid) {
    const bool four = h.compression == kRle4;
    // decode_dib has already limited width * height when this allocates.
    std::vector<std::uint8_t> index(std::size_t(h.width * h.height), 0);
    std::int64_t x = 0, y = 0;
    std::size_t at = 0;
    // Pixels outside the picture are dropped, but x still advances, so the check at the end of the
    // loop sees how far a run went over.
    const auto put = [&](unsigned value) {
        if (x < h.width && y < h.height) index[std::size_t(y * h.width + x)] = std::uint8_t(value);
        ++x;
    };
    for (;;) {
        const unsigned count = r.u(at, 1), code = r.u(at + 1, 1);
        at += 2;
        if (count > 0) {
            // An RLE4 run alternates between the halves of its byte, high half first: count 3 with
            // code 0x12 gives 1, 2, 1.
            for (unsigned i = 0; i < count; ++i) put(four ? (i & 1 ? code & 15 : code >> 4) : code);
        } else if (code == 0) {
            x = 0;
            ++y;
        } else if (code == 1) {
            break;
        } else if (code == 2) {
            x += r.u(at, 1);
            y += r.u(at + 1, 1);
            at += 2;
        } else {
            // A literal run of `code` pixels, filled up to an even number of bytes: 5 RLE4 pixels
            // take 3 bytes and one more is skipped.
            const std::size_t length = four ? (code + 1) / 2 : code;
            for (unsigned i = 0; i < code; ++i) {
                const unsigned b = r.u(at + (four ? i / 2 : i), 1);
                put(four ? (i & 1 ? b & 15 : b >> 4) : b);
            }
            at += length + (length & 1);
        }
        // A row may run over by up to 8 pixels before it counts as damage. Reaching y == height
        // ends the picture even without an end code, while a stream that stops earlier makes the
        // reader throw.
        if (y > h.height || x > h.width + 8) throw DecodeError(invalid);
        if (y == h.height) break;
    }
    return index;
}

} // namespace

std::size_t dib_bits_offset(std::string_view dib, const char* invalid) try {
    const Header h = read_header(Reader{binary::ByteReader(dib, "bitmap")}, invalid);
    std::size_t colours = 0;
    // A colour count of 0 means the full table: 8 bits after a 40-byte header give 40 + 256 * 4 =
    // 1064. Unlike in read_table, the count is not cut to the data's size.
    if (h.bit_count <= 8) colours = h.colours != 0 ? h.colours : std::size_t{1} << h.bit_count;
    return h.table_at + colours * h.table_entry;
} catch (const binary::FormatError&) {
    throw DecodeError(invalid);
}

// `dib` supplies the header and colour table, `bits` the pixel rows and, for an icon, the mask
// behind them. The checks run before the table and pixels are read, because the helpers rely on
// them.
Picture decode_dib(std::string_view dib, std::string_view bits, bool icon, int clip_width,
                   int clip_height, const char* invalid, const char* too_large) try {
    const Reader r{binary::ByteReader(dib, "bitmap")};
    Header h = read_header(r, invalid);
    if (icon) h.height /= 2; // the header counts the XOR image and the AND mask
    const int bpp = h.bit_count;
    const bool rle = h.compression == kRle8 || h.compression == kRle4;
    const bool fields = h.compression == kBitfields || h.compression == kAlphaBitfields;
    if (h.width <= 0 || h.height <= 0) throw DecodeError(invalid);
    if (!(bpp == 1 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32))
        throw DecodeError(invalid);
    if ((rle && bpp != (h.compression == kRle8 ? 8 : 4)) || (fields && bpp != 16 && bpp != 32) ||
        (!rle && !fields && h.compression != kRgb))
        throw DecodeError(invalid);
    // Neither side exceeds 2^31, so the 64-bit product cannot overflow. The sizes and allocations
    // below depend on this limit.
    if (h.width * h.height > kDibPixelLimit) throw DecodeError(too_large);
    // Without masks in the file, 16-bit pixels are read as five bits each of red, green and blue,
    // with the top bit ignored.
    if (!fields && bpp == 16) {
        h.masks[0] = 0x7C00, h.masks[1] = 0x03E0, h.masks[2] = 0x001F;
    } else if (!fields && bpp >= 24) {
        h.masks[0] = 0xFF0000, h.masks[1] = 0xFF00, h.masks[2] = 0xFF;
        if (icon && bpp == 32) h.masks[3] = 0xFF000000; // icons carry their own alpha
    }
    const std::vector<std::uint32_t> table = read_table(r, h);
    // Rows are padded to 4 bytes: 5 pixels of 24 bits are 120 bits, which gives 151 / 32 * 4 = 16
    // bytes.
    const std::int64_t stride = (h.width * bpp + 31) / 32 * 4;
    const std::int64_t mask_stride = (h.width + 31) / 32 * 4;
    if (!rle) {
        // The whole picture must be present, even if the clip keeps less. An RLE stream's length
        // shows only while it is decoded, so expand_rle notices a short one.
        const std::int64_t needed = stride * h.height + (icon ? mask_stride * h.height : 0);
        if (needed > std::int64_t(bits.size())) throw DecodeError(invalid);
    }
    const std::vector<std::uint8_t> rle_index =
        rle ? expand_rle(Reader{binary::ByteReader(bits, "bitmap")}, h, invalid)
            : std::vector<std::uint8_t>{};

    Picture p;
    p.width = int(h.width);
    p.height = int(h.height);
    // A negative clip becomes 0 and stores no pixels; width and height still give the full size.
    p.stored_width = std::clamp(clip_width, 0, p.width);
    p.stored_height = std::clamp(clip_height, 0, p.height);
    p.pixels.resize(std::size_t(p.stored_width) * p.stored_height);
    const Reader b{binary::ByteReader(bits, "bitmap")};
    for (int y = 0; y < p.stored_height; ++y) {
        // With 10 bottom-up rows, the top row y = 0 is stored row 9. The RLE indices and the icon
        // mask use the same row number.
        const std::int64_t row = h.top_down ? y : h.height - 1 - y; // rows as stored
        for (int x = 0; x < p.stored_width; ++x) {
            std::uint32_t colour;
            if (rle) {
                colour = table[rle_index[std::size_t(row * h.width + x)]];
            } else if (bpp <= 8) {
                // The leftmost pixel sits in the high bits. At 4 bits, x = 3 starts at bit 12,
                // which is byte 1 shifted by 8 - 4 - 4 = 0, its low half.
                const std::size_t bit = std::size_t(x) * bpp;
                const unsigned byte = b.u(std::size_t(row * stride) + bit / 8, 1);
                colour = table[(byte >> (8 - bpp - bit % 8)) & ((1u << bpp) - 1)];
            } else {
                colour = direct_colour(
                    b.u(std::size_t(row * stride) + std::size_t(x) * bpp / 8, bpp / 8), h);
            }
            if (icon) {
                // The mask starts after the last colour row and has one bit per pixel, with rows
                // padded on their own: for a width of 40 they take 8 bytes.
                const std::size_t at = std::size_t(stride * h.height + row * mask_stride) + x / 8;
                if (b.u(at, 1) >> (7 - x % 8) & 1) colour = 0; // transparent where the mask is set
            }
            p.pixels[std::size_t(y) * p.stored_width + x] = colour;
        }
    }
    return p;
} catch (const binary::FormatError&) {
    throw DecodeError(invalid);
}

} // namespace media
