/*
 * Turns the bytes of a help picture into opaque ARGB pixels, top row first, and its hotspot list
 * into links. decode_picture goes through the bitmaps inside in order: read_bitmap_header checks
 * the sizes and cuts out the packed parts, decode_bitmap unpacks and converts the pixels, and the
 * first bitmap that succeeds is returned. Format failures travel as FormatError between these
 * steps and leave decode_picture as a Picture whose error is set, so a caller has to look at that
 * field.
 */
#include "help/picture.hpp"

#include <cstdint>
#include <vector>

#include "help/byte_reader.hpp"
#include "help/lz77.hpp"

namespace help {

namespace {

// Pictures in help files are small; this keeps a forged size from taking the memory.
constexpr std::uint64_t max_pixels = 4u << 20;

// The two views point into the picture's data, which must outlive the header. The palette stays
// empty at 24 and 32 bits.
struct BitmapHeader {
    unsigned type = 0;
    unsigned packing = 0;
    std::uint32_t bit_count = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint32_t> palette;
    std::string_view packed;
    std::string_view hotspots;
};

// The result may be shorter than asked for when the packed data ends early; decode_bitmap checks
// for that.
std::string unpack(std::string_view packed, unsigned packing, std::size_t size) {
    switch (packing) {
    case 0:
        return std::string(packed.substr(0, size));
    case 1:
        return rle_expand(packed, size);
    case 2:
        return lz77_expand(packed, size);
    case 3:
        // Undoes LZ77 first and the run lengths second. The size between the two steps is not
        // known here, so the first gets only an upper bound.
        return rle_expand(lz77_expand(packed, size * lz77_max_ratio), size);
    }
    throw FormatError("picture: unknown packing method " + std::to_string(packing));
}

BitmapHeader read_bitmap_header(std::string_view data, std::size_t start) {
    ByteReader r(data, "picture");
    r.seek(start);
    BitmapHeader h;
    h.type = r.u8();
    h.packing = r.u8();
    if (h.type == 8) r.fail("metafile pictures are not shown");
    if (h.type == 5) r.fail("device-dependent bitmaps are not shown");
    if (h.type != 6) r.fail("unknown picture type " + std::to_string(h.type));
    // Fields that are not needed must still be read, since their stored length varies and the next
    // field starts where they end.
    r.compressed_u32(); // resolution only matters for printing
    r.compressed_u32();
    r.compressed_u16();
    h.bit_count = r.compressed_u16();
    h.width = r.compressed_u32();
    h.height = r.compressed_u32();
    std::uint32_t colours = r.compressed_u32();
    r.compressed_u32();
    std::uint32_t packed_size = r.compressed_u32();
    std::uint32_t hotspot_size = r.compressed_u32();
    std::uint32_t packed_offset = r.u32();
    std::uint32_t hotspot_offset = r.u32();
    if (h.bit_count != 1 && h.bit_count != 4 && h.bit_count != 8 && h.bit_count != 24 &&
        h.bit_count != 32)
        r.fail("unsupported bit count " + std::to_string(h.bit_count));
    // The product is taken in 64 bits because 65536 by 65536 would wrap to 0 in 32 and pass the
    // test.
    if (h.width == 0 || h.height == 0 ||
        static_cast<std::uint64_t>(h.width) * h.height > max_pixels)
        r.fail("impossible picture size");
    if (h.bit_count <= 8) {
        // A count of zero or one too large for the depth means a full palette, for example 16
        // colours at 4 bits. The entries follow the header directly, so the same reader goes on
        // into them.
        if (colours == 0 || colours > (1u << h.bit_count)) colours = 1u << h.bit_count;
        for (std::uint32_t i = 0; i < colours; ++i)
            h.palette.push_back(0xFF000000u | (r.u32() & 0xFFFFFF)); // RGBQUAD: B, G, R, 0
    }
    ByteReader at(data, "picture data");
    at.seek(start);
    // Offsets in the header count from the start of this bitmap, not of the whole picture.
    at.skip(packed_offset);
    h.packed = at.take(packed_size);
    // A hotspot list outside the data is left empty instead of failing, so the picture can still
    // show.
    if (hotspot_size != 0 && hotspot_offset != 0 &&
        start + std::uint64_t(hotspot_offset) < data.size())
        h.hotspots = data.substr(start + hotspot_offset).substr(0, hotspot_size);
    return h;
}

// The hotspot list after a picture: a count, the rectangles with their kinds, macro data to
// skip, then a name and a context or macro for each.
std::vector<PictureLink> read_links(std::string_view data) {
    ByteReader r(data, "picture hotspots");
    if (r.u8() != 1) r.fail("unknown hotspot list");
    const unsigned count = r.u16();
    const std::uint32_t macro_data = r.u32();
    // An entry takes 1 + 2 + 4 * 2 + 4 = 15 bytes. The test comes before the vector is sized, so a
    // false count cannot claim much memory.
    if (count * std::size_t(15) > r.left()) r.fail("more hotspots than the list holds");
    std::vector<PictureLink> links(count);
    for (PictureLink& link : links) {
        link.kind = r.u8();
        r.skip(2);
        link.x = r.u16();
        link.y = r.u16();
        link.width = r.u16();
        link.height = r.u16();
        link.hash = r.u32();
    }
    r.skip(macro_data);
    // The strings come after all the rectangles and in the same order, hence the second pass.
    for (PictureLink& link : links) {
        r.stringz(); // the hotspot's name, for the help author
        link.target = std::string(r.stringz());
    }
    return links;
}

Picture decode_bitmap(const BitmapHeader& h) {
    // Rows are padded to a multiple of 4 bytes: 10 pixels at 4 bits are 40 bits, which take 8
    // bytes.
    std::size_t stride = (static_cast<std::size_t>(h.width) * h.bit_count + 31) / 32 * 4;
    std::string bits = unpack(h.packed, h.packing, stride * h.height);
    // The loops below index the bits without a bounds check and rely on this test.
    if (bits.size() < stride * h.height) throw FormatError("picture: pixel data cut short");
    Picture p;
    p.width = static_cast<int>(h.width);
    p.height = static_cast<int>(h.height);
    p.argb.resize(static_cast<std::size_t>(h.width) * h.height);
    auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(bits[i]); };
    for (std::uint32_t y = 0; y < h.height; ++y) {
        std::size_t row = (h.height - 1 - y) * stride; // stored bottom row first
        std::uint32_t* out = &p.argb[static_cast<std::size_t>(y) * h.width];
        for (std::uint32_t x = 0; x < h.width; ++x) {
            if (h.bit_count >= 24) {
                std::size_t i = row + x * (h.bit_count / 8);
                // The bytes are stored blue, green, red; at 32 bits the fourth is ignored and the
                // pixel is made opaque.
                out[x] = 0xFF000000u | byte(i + 2) << 16 | byte(i + 1) << 8 | byte(i);
                continue;
            }
            std::size_t bit = static_cast<std::size_t>(x) * h.bit_count;
            // The leftmost pixel sits in the highest bits of a byte. At 4 bits, pixel 0 is shifted
            // down by 4 and pixel 1 by 0, and the mask removes its neighbour.
            unsigned index =
                byte(row + bit / 8) >> (8 - h.bit_count - bit % 8) & ((1u << h.bit_count) - 1);
            // A short palette may lack an index that the pixels use; such a pixel becomes black.
            out[x] = index < h.palette.size() ? h.palette[index] : 0xFF000000u;
        }
    }
    return p;
}

} // namespace

// A byte with its high bit set copies that many following bytes, and any other repeats the next
// byte. 03 41 82 42 43 expands to 41 41 41 42 43.
std::string rle_expand(std::string_view packed, std::size_t limit) {
    std::string out;
    std::size_t in = 0;
    while (in < packed.size() && out.size() < limit) {
        unsigned n = static_cast<unsigned char>(packed[in++]);
        if (n & 0x80) {
            // The count is cut to what both the input and the limit still allow. The position
            // moves on by the full count, which may pass the end and so finish the loop.
            std::size_t count = std::min<std::size_t>(n & 0x7F, packed.size() - in);
            count = std::min(count, limit - out.size());
            out.append(packed.substr(in, count));
            in += n & 0x7F;
        } else if (in < packed.size()) {
            out.append(std::min<std::size_t>(n, limit - out.size()), packed[in++]);
        }
    }
    return out;
}

Picture decode_picture(std::string_view data, std::vector<PictureLink>* links) {
    try {
        ByteReader r(data, "picture");
        std::uint16_t magic = r.u16();
        if (magic != 0x506C && magic != 0x706C) r.fail("not a help picture");
        std::uint16_t count = r.u16();
        if (count == 0) r.fail("no picture inside");
        // Of several resolutions the first bitmap is as good as any on a screen.
        std::string first_error;
        for (std::uint16_t i = 0; i < count; ++i) {
            ByteReader offsets(data, "picture");
            // The offsets of the bitmaps follow the two leading 16-bit fields, 4 bytes each:
            // number 2 is found at byte 12.
            offsets.seek(4 + 4u * i);
            std::uint32_t start = offsets.u32();
            // A bitmap that cannot be shown, such as a metafile, must not hide a usable one after
            // it, so its failure is caught here and the loop goes on.
            try {
                const BitmapHeader header = read_bitmap_header(data, start);
                Picture picture = decode_bitmap(header);
                if (links && !header.hotspots.empty()) {
                    try {
                        *links = read_links(header.hotspots);
                    } catch (const FormatError&) {
                        links->clear(); // the picture shows; only its hotspots are lost
                    }
                }
                return picture;
            } catch (const FormatError& e) {
                // If every bitmap fails, the first one's reason is the one reported.
                if (first_error.empty()) first_error = e.what();
            }
        }
        throw FormatError(first_error);
    } catch (const FormatError& e) {
        Picture p;
        p.error = e.what();
        return p;
    }
}

} // namespace help
