// The EMF player's bitmaps: DIBs inside records, blits and pattern brushes.
#include <uemf.h>

#include "media/emf_player.hpp"

namespace media::emf {
namespace {

// Turns the DIBs embedded in metafile records into top-down ARGB images and paints them. The blit
// handlers read the rectangles and the places of header and pixels from the record, let decode_dib
// build the image and pass it to draw_bitmap, which maps source to target and then through
// to_device(). A blit or stretch without a bitmap becomes a plain rectangle fill, while dib_brush
// keeps its image as a pattern instead of painting it. Malformed bitmaps end in fail(); kinds that
// are left out come back as an empty image and are not drawn.
constexpr std::uint32_t kSrcAnd = 0x008800C6;
constexpr std::uint32_t kSrcInvert = 0x00660046;

// One colour channel of a 16- or 32-bit pixel, scaled to 0..255 whatever its bit count.
class Channel {
public:
    // The shift is the number of zero bits below the mask and m_max the largest value the channel
    // can hold: 0x03E0 gives 5 and 31. The test for a zero mask keeps the loop from running
    // forever.
    explicit Channel(std::uint32_t mask) : m_mask(mask) {
        while (mask && !((mask >> m_shift) & 1)) ++m_shift;
        m_max = mask >> m_shift;
    }
    int operator()(std::uint32_t pixel) const {
        // Widened to 64 bits because a mask of many bits times 255 overflows 32. With mask 0x03E0,
        // pixel 0x0200 holds 16, and 16 * 255 / 31 gives 131. An empty mask yields 0 instead of a
        // division by zero.
        return m_max ? int(std::uint64_t((pixel & m_mask) >> m_shift) * 255 / m_max) : 0;
    }

private:
    std::uint32_t m_mask;
    int m_shift = 0;
    std::uint64_t m_max = 0;
};

struct Masks {
    std::uint32_t red, green, blue;
};

} // namespace

paint::Image decode_dib(paint::Surface& surface, const Record& r, std::uint32_t info_offset,
                        std::uint32_t info_size, std::uint32_t bits_offset, std::uint32_t bits_size,
                        std::uint32_t usage) {
    // Wrapped as a record of its own, so that the offsets below count from the header's start and
    // info.size() tells where the colour table must end.
    const Record info(0, r.bytes(info_offset, info_size));
    const std::uint32_t header_size = info.u32(0);
    std::int64_t width, height;
    std::uint32_t depth, compression = U_BI_RGB, colors_used = 0;
    std::size_t colors_at = header_size, color_size = 4;
    if (header_size == 12) { // OS/2 core header
        // These sizes are unsigned 16-bit values, so such a bitmap can't be top-down; its colour
        // entries have three bytes, not four.
        width = info.u16(4);
        height = info.u16(6);
        depth = info.u16(10);
        color_size = 3;
    } else if (header_size >= 40) {
        width = info.i32(4);
        height = info.i32(8);
        depth = info.u16(14);
        compression = info.u32(16);
        colors_used = info.u32(32);
    } else {
        fail();
    }
    // A negative height marks rows stored from the top. In 64 bits even the lowest 32-bit value
    // has a positive counterpart for std::abs.
    const bool top_down = height < 0;
    height = std::abs(height);
    // The side limits are tested before the product, which bounds the allocation further down.
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide ||
        width * height > kMaxPixels)
        fail();

    const auto bits = r.bytes(bits_offset, bits_size);
    if (compression == U_BI_PNG || compression == U_BI_JPEG) {
        return surface.decode_compressed(bits);
    }
    Masks masks{0x7C00, 0x03E0, 0x001F};
    if (depth == 32) masks = {0xFF0000, 0x00FF00, 0x0000FF};
    if (compression == U_BI_BITFIELDS) {
        if (depth != 16 && depth != 32) fail();
        // Masks follow a 40-byte header and are part of the longer ones.
        masks = {info.u32(40), info.u32(44), info.u32(48)};
        if (header_size == 40) colors_at += 12;
    } else if (compression != U_BI_RGB) {
        return {}; // run-length coded bitmaps are rare in metafiles; leave them out
    }
    if (depth != 1 && depth != 4 && depth != 8 && depth != 16 && depth != 24 && depth != 32) fail();

    const auto rgb = [](int r, int g, int b) {
        return 0xFF000000u | std::uint32_t(r) << 16 | std::uint32_t(g) << 8 | std::uint32_t(b);
    };
    std::vector<std::uint32_t> palette;
    if (depth <= 8) {
        if (usage == U_DIB_PAL_COLORS) return {}; // indexes into a palette we do not keep
        // Writers often store fewer colours than the depth allows and say so only through
        // the header's size; the table ends where the header does.
        const std::uint32_t wanted =
            colors_used ? std::min<std::uint32_t>(colors_used, 1u << depth) : 1u << depth;
        // Must come before the subtraction below, which is unsigned and would wrap.
        if (colors_at > info.size()) fail();
        // An 8-bit bitmap with no colour count wants 256 entries; if only 64 bytes follow its
        // header, 16 four-byte entries are read.
        const std::uint32_t count =
            std::min<std::size_t>(wanted, (info.size() - colors_at) / color_size);
        const auto table = info.array(colors_at, count, color_size);
        for (std::uint32_t i = 0; i < count; ++i) {
            const unsigned char* c = table.data() + i * color_size;
            palette.push_back(rgb(c[2], c[1], c[0]));
        }
        // Padded with black to the full range of the depth, because the pixel loop looks up
        // indexes without a check.
        palette.resize(1u << depth, rgb(0, 0, 0));
    }

    // Rows are padded to four bytes: 5 pixels of 24 bits are 120 bits, so (120 + 31) / 32 * 4
    // gives 16 bytes.
    const std::int64_t stride = (width * depth + 31) / 32 * 4;
    // Full rows are required, the padding of the last one included; this one test keeps the pixel
    // loop inside bits.
    if (stride * height > std::int64_t(bits.size())) fail();
    const Channel red(masks.red), green(masks.green), blue(masks.blue);
    paint::Image image{int(width), int(height)};
    for (std::int64_t row = 0; row < height; ++row) {
        // Output rows run from the top, so a bottom-up bitmap of 3 rows fills row 0 from stored
        // row 2.
        const unsigned char* src = bits.data() + stride * (top_down ? row : height - 1 - row);
        std::uint32_t* out = image.pixels.data() + row * width;
        for (std::int64_t x = 0; x < width; ++x) {
            switch (depth) {
            case 1:
                // The leftmost pixel sits in the highest bit: x = 10 reads byte 1, shifted right
                // by 5.
                out[x] = palette[(src[x / 8] >> (7 - x % 8)) & 1];
                break;
            case 4:
                out[x] = palette[(src[x / 2] >> (x % 2 ? 0 : 4)) & 0xF];
                break;
            case 8:
                out[x] = palette[src[x]];
                break;
            case 24:
                out[x] = rgb(src[3 * x + 2], src[3 * x + 1], src[3 * x]);
                break;
            default: {
                const std::uint32_t p =
                    depth == 16
                        ? std::uint32_t(src[2 * x] | src[2 * x + 1] << 8)
                        : std::uint32_t(src[4 * x] | src[4 * x + 1] << 8 | src[4 * x + 2] << 16 |
                                        std::uint32_t(src[4 * x + 3]) << 24);
                out[x] = rgb(red(p), green(p), blue(p));
            }
            }
        }
    }
    return image;
}

void Player::fill_device_rect(const Rect& logical, std::uint32_t rop) {
    Path p;
    p.add_rect(logical);
    const Path device = p.mapped(to_device());
    switch (rop) {
    case U_BLACKNESS:
        m_surface.fill(device, paint::Brush::solid(Color::rgb(0, 0, 0)));
        break;
    case U_WHITENESS:
        m_surface.fill(device, paint::Brush::solid(Color::rgb(255, 255, 255)));
        break;
    case U_PATCOPY:
        if (!m_dc.brush.null) m_surface.fill(device, m_dc.brush.brush);
        break;
    default:
        break; // raster operations on the destination alone have no picture to add
    }
}

void Player::draw_bitmap(const paint::Image& image, const Rect& source, const Rect& target,
                         std::uint32_t rop) {
    // The source size is a divisor below and must be positive. A negative target size is let
    // through: it makes the scale negative, which mirrors the image.
    if (image.null() || !(source.width > 0 && source.height > 0) || target.width == 0 ||
        target.height == 0)
        return;
    // Mask tricks: AND with white and OR or XOR with black leave the destination alone, so
    // those pixels become transparent instead of painting over what lies beneath.
    const paint::Image* drawn = &image;
    paint::Image masked;
    paint::Blend blend = paint::Blend::Normal;
    if (rop == kSrcAnd || rop == U_SRCPAINT || rop == kSrcInvert) {
        // The source colour that leaves the destination unchanged: white for AND, black for OR and
        // XOR. Alpha is forced on in the comparison, so only the colour counts.
        const std::uint32_t keep = rop == kSrcAnd ? 0xFFFFFFFF : 0xFF000000;
        masked = image;
        for (std::uint32_t& pixel : masked.pixels)
            if ((pixel | 0xFF000000) == keep) pixel = 0;
        drawn = &masked;
        // The blend modes match the bitwise operations for pure black and white; for other colours
        // they only come near. OR of 0x0F and 0xF0 is 0xFF, but Lighten gives 0xF0.
        blend = rop == kSrcAnd      ? paint::Blend::Multiply
                : rop == U_SRCPAINT ? paint::Blend::Lighten
                                    : paint::Blend::Difference;
    }
    // Scales source units to target units, then moves to the target's corner; to_device() is
    // applied after it. A source 32 wide on a target 64 wide scales by 2.
    const Affine place{target.width / source.width,   0,        0,
                       target.height / source.height, target.x, target.y};
    m_surface.draw_image(*drawn, source, place * to_device(), m_dc.smooth_stretch, blend);
}

void Player::blit(const Record& r) {
    const bool stretch = r.type() == U_EMR_STRETCHBLT;
    const Rect target{double(r.i32(24)), double(r.i32(28)), double(r.i32(32)), double(r.i32(36))};
    const std::uint32_t rop = r.u32(40);
    const std::uint32_t info_size = r.u32(88);
    if (info_size == 0) return fill_device_rect(target, rop);
    const paint::Image image =
        decode_dib(m_surface, r, r.u32(84), info_size, r.u32(92), r.u32(96), r.u32(80));
    // Only the stretching record carries a source size; the plain one copies at the target's size,
    // so its scale is 1.
    const Rect source{double(r.i32(44)), double(r.i32(48)),
                      stretch ? double(r.i32(100)) : target.width,
                      stretch ? double(r.i32(104)) : target.height};
    draw_bitmap(image, source, target, rop);
}

void Player::stretch_dibits(const Record& r) {
    const Rect target{double(r.i32(24)), double(r.i32(28)), double(r.i32(72)), double(r.i32(76))};
    const std::uint32_t rop = r.u32(68);
    const std::uint32_t info_size = r.u32(52);
    if (info_size == 0) return fill_device_rect(target, rop);
    const paint::Image image =
        decode_dib(m_surface, r, r.u32(48), info_size, r.u32(56), r.u32(60), r.u32(64));
    if (image.null()) return;
    // The source origin counts from the bottom row, as the rows of the usual bottom-up
    // bitmap lie in the file; decoded, the image is always top-down.
    const double y = r.i32(36), cy = r.i32(44);
    // In an image 100 rows high, y = 10 and cy = 20 select the rows from 100 - 10 - 20 = 70 down
    // to 89.
    draw_bitmap(image, {double(r.i32(32)), image.height - y - cy, double(r.i32(40)), cy}, target,
                rop);
}

void Player::dibits_to_device(const Record& r) {
    const std::uint32_t info_size = r.u32(52);
    if (info_size == 0) return;
    const paint::Image image =
        decode_dib(m_surface, r, r.u32(48), info_size, r.u32(56), r.u32(60), r.u32(64));
    // The record has a single size, used for both source and target, so scaling can only come from
    // to_device().
    const Rect target{double(r.i32(24)), double(r.i32(28)), double(r.i32(40)), double(r.i32(44))};
    draw_bitmap(image, {double(r.i32(32)), double(r.i32(36)), target.width, target.height}, target,
                U_SRCCOPY);
}

void Player::dib_brush(const Record& r) {
    const std::uint32_t info_size = r.u32(20);
    paint::Image image;
    if (info_size)
        image = decode_dib(m_surface, r, r.u32(16), info_size, r.u32(24), r.u32(28), r.u32(12));
    BrushObject brush;
    if (image.null()) {
        brush.brush = paint::Brush::solid(Color::rgb(160, 160, 164)); // a mid grey
    } else {
        brush.brush.kind = paint::Brush::Kind::Pattern;
        brush.brush.pattern = std::make_shared<const paint::Image>(std::move(image));
    }
    // An object is created even when the bitmap is absent or left out, so that later records
    // naming this index find a brush.
    create(r.u32(8), brush);
}

} // namespace media::emf
