// The WMF translator's fonts, text and bitmaps.
#include <algorithm>
#include <cstdlib>
#include <uemf.h>

#include "media/wmf_translate.hpp"
#include "text/sjis.hpp"
#include "text/utf8.hpp"

namespace media::wmf {
namespace {

constexpr std::uint16_t kOpaque = 0x0002, kClipped = 0x0004; // ETO_OPAQUE, ETO_CLIPPED
constexpr std::size_t kFaceBytes = 32;
constexpr std::size_t kFontRecordSize = 332; // an EXTLOGFONTW record
constexpr std::uint32_t kPalColors = 1;      // DIB_PAL_COLORS
constexpr std::uint32_t kBitfields = 3;      // BI_BITFIELDS

// Face names are in the writer's code page: plain ASCII, or code page 932 on Japanese Windows
// (the ＭＳ ゴシック of Japanese clip art).
std::u16string face_name(std::span<const unsigned char> bytes) {
    std::string name;
    for (unsigned char b : bytes) {
        if (b == 0) break;
        name.push_back(char(b));
    }
    const std::string utf8 = text::to_utf8(name);
    return text::to_utf16(utf8);
}

// The size of a packed DIB's header and colour table: what the EMF records call its info.
// Writers store fewer colours than the depth allows without saying so; in an uncompressed
// bitmap the pixels fill the end, so the table is what lies between them and the header.
std::uint32_t dib_info_size(const Record& dib, std::uint32_t usage) {
    const std::uint32_t header = dib.u32(0);
    std::int64_t width, height;
    std::uint32_t depth, colors = 0, compression = 0, entry = usage == kPalColors ? 2 : 4;
    if (header == 12) {
        width = dib.u16(4);
        height = dib.u16(6);
        depth = dib.u16(10);
        entry = usage == kPalColors ? 2 : 3;
    } else if (header >= 40) {
        width = dib.i32(4);
        height = std::abs(std::int64_t(dib.i32(8)));
        depth = dib.u16(14);
        compression = dib.u32(16);
        colors = dib.u32(32);
    } else {
        emf::fail();
    }
    if (depth <= 8) colors = colors == 0 || colors > (1u << depth) ? 1u << depth : colors;
    if (colors > dib.size()) emf::fail();
    std::uint64_t size = std::uint64_t(header) + std::uint64_t(colors) * entry;
    std::uint64_t least = header;
    if (compression == kBitfields && header == 40) size += 12, least += 12;
    const std::uint64_t pixels = std::uint64_t(std::max<std::int64_t>(width, 0) * depth + 31) / 32 *
                                 4 * std::uint64_t(height);
    if ((compression == 0 || compression == kBitfields) && pixels <= dib.size())
        size = std::max(least, std::min(size, dib.size() - pixels));
    if (size > dib.size()) emf::fail();
    return std::uint32_t(size);
}

std::int32_t dib_height(const Record& dib) {
    const std::int64_t h = dib.u32(0) == 12 ? dib.u16(6) : dib.i32(8);
    return std::int32_t(std::min<std::int64_t>(std::abs(h), 0x7FFFFFFF));
}

// A packed DIB starts with the size of its header: one of the four that Windows defines.
bool looks_like_dib(const Record& target) {
    if (!target.has(0, 4)) return false;
    const std::uint32_t header = target.u32(0);
    return header == 12 || header == 40 || header == 108 || header == 124;
}

constexpr std::size_t kBitmap16Size = 10; // type, width, height, bytes per row, planes, depth

// An old device-dependent bitmap (Bitmap16) has its rows top-down, each padded to 16 bits; as a
// packed DIB the same rows are padded to 32 bits. Monochrome bitmaps draw black on white and 24-
// and 32-bit ones their own colours; the rest index a device palette the file does not hold and
// come back empty (a grey brush). Writers disagree on the bytes per row: the header's count
// where the record holds that many, else the 16-bit padded count, else empty.
std::string dib_from_bitmap16(const Record& b, std::size_t bits_at) {
    const std::int32_t width = b.i16(2), height = b.i16(4), declared = b.i16(6);
    const int planes = b.bytes(8, 1)[0], depth = b.bytes(9, 1)[0];
    if (width <= 0 || height <= 0 || planes != 1 || (depth != 1 && depth != 24 && depth != 32))
        return {};
    const std::size_t used = (std::size_t(width) * depth + 7) / 8;
    const std::size_t available = b.size() - std::min(b.size(), bits_at);
    const auto fits = [&](std::size_t row) { return row >= used && row * height <= available; };
    const std::size_t row = fits(std::size_t(std::max(declared, 0)))
                                ? std::size_t(declared)
                                : (std::size_t(width) * depth + 15) / 16 * 2;
    if (!fits(row)) return {};
    const auto bits = b.bytes(bits_at, row * height);
    const std::size_t padded = (std::size_t(width) * depth + 31) / 32 * 4;

    emf::Writer dib;
    dib.put({40, width, -height});
    dib.put(std::uint32_t(1 | depth << 16)); // planes, bits per pixel
    dib.put({0, 0, 0, 0, 0, 0});             // uncompressed; sizes and colours implied
    if (depth == 1) dib.put({0x000000, 0xFFFFFF});
    std::string out = dib.take();
    for (std::int32_t y = 0; y < height; ++y) {
        const auto line = bits.subspan(std::size_t(y) * std::size_t(row), used);
        out.append(reinterpret_cast<const char*>(line.data()), line.size());
        out.append(padded - used, '\0');
    }
    return out;
}

} // namespace

void Translator::font(const Record& r) {
    const auto i16 = [&](std::size_t n) { return std::int32_t(r.i16(param(n))); };
    const auto flags = r.bytes(param(5), 8); // italic ... pitch and family
    const std::size_t face_at = param(9);
    const std::size_t face_size = std::min(kFaceBytes, r.size() - std::min(r.size(), face_at));
    const std::u16string face = face_name(r.bytes(std::min(face_at, r.size()), face_size));

    const std::uint32_t handle = create(Kind::Drawn);
    m_slots[handle - 1].font_height = std::max(1, std::abs(i16(0)));
    m_out.begin(U_EMR_EXTCREATEFONTINDIRECTW);
    m_out.put({std::int32_t(handle), i16(0), i16(1), i16(2), i16(3), i16(4)});
    m_out.put_bytes(flags);
    std::vector<unsigned char> name(64, 0);
    for (std::size_t i = 0; i < face.size() && i < 31; ++i) {
        name[2 * i] = static_cast<unsigned char>(face[i] & 0xFF);
        name[2 * i + 1] = static_cast<unsigned char>(face[i] >> 8);
    }
    m_out.put_bytes(name);
    while (m_out.offset() < kFontRecordSize) m_out.put(0);
}

void Translator::text_out(const Record& r) {
    const std::int16_t length = r.i16(param(0));
    if (length < 0) emf::fail();
    const auto string = r.bytes(param(1), std::size_t(length));
    const std::size_t after = param(1) + (std::size_t(length) + 1) / 2 * 2;
    text(r.i16(after + 2), r.i16(after), 0, std::nullopt, string, std::nullopt);
}

// The rectangle is there only when the options use it; the spacing only when the record
// holds one entry per byte after the string.
void Translator::ext_text_out(const Record& r) {
    const std::int16_t y = r.i16(param(0)), x = r.i16(param(1)), length = r.i16(param(2));
    const std::uint16_t options = r.u16(param(3));
    if (length < 0) emf::fail();
    std::size_t at = param(4);
    std::optional<std::array<int, 4>> box;
    if (options & (kOpaque | kClipped)) {
        box = {r.i16(at), r.i16(at + 2), r.i16(at + 4), r.i16(at + 6)};
        at += 8;
    }
    const auto string = r.bytes(at, std::size_t(length));
    at += (std::size_t(length) + 1) / 2 * 2;
    std::optional<std::span<const unsigned char>> dx;
    if (r.has(at, std::size_t(length) * 2) && length > 0) dx = r.bytes(at, std::size_t(length) * 2);
    text(x, y, options, box, string, dx);
}

void Translator::text(std::int16_t x, std::int16_t y, std::uint16_t options,
                      const std::optional<std::array<int, 4>>& box,
                      std::span<const unsigned char> string,
                      std::optional<std::span<const unsigned char>> dx) {
    // Where nothing else gives the frame, the text's cell counts, estimated at half an em a byte.
    const int em = m_font_height != 0 ? m_font_height : 12;
    grow(x, y);
    grow(x + int(string.size()) * em / 2, y + em);
    constexpr std::uint32_t kStringAt = 76;
    const std::uint32_t chars = std::uint32_t(string.size());
    const std::uint32_t dx_at = dx ? kStringAt + (chars + 3) / 4 * 4 : 0;
    m_out.begin(U_EMR_EXTTEXTOUTA);
    m_out.put({0, 0, -1, -1, 1, 0, 0, x, y, std::int32_t(chars), kStringAt, options});
    // A box that ends one unit before it starts on both axes is the empty one: no box.
    const auto [left, top, right, bottom] = box.value_or(std::array<int, 4>{0, 0, -1, -1});
    const bool none = right == left - 1 && bottom == top - 1;
    m_out.put({left, top, none ? 0 : right, none ? 0 : bottom});
    m_out.put(dx_at);
    m_out.put_bytes(string);
    if (!dx) return;
    for (std::size_t i = 0; i + 1 < 2 * std::size_t(chars); i += 2)
        m_out.put(std::uint32_t(std::int16_t((*dx)[i] | (*dx)[i + 1] << 8)));
}

bool Translator::dispatch_bitmap(const Record& r) {
    const auto i16 = [&](std::size_t n) { return int(r.i16(param(n))); };
    // The raster records come with or without a bitmap; without one their size is fixed.
    const bool bitmap = r.size() != (std::size_t(r.type() >> 8) + 3) * 2;
    const auto top_left = [&](std::size_t x, std::size_t y, std::size_t w, std::size_t h) {
        return IntRect{i16(x), i16(y), i16(w), i16(h)};
    };
    switch (r.type()) {
    case 0x061D: // rop, height, width, y, x
        blit_without_bitmap(top_left(5, 4, 3, 2), r.u32(param(0)));
        break;
    case 0x0922:
    case 0x0940: // rop, source y, x, [reserved,] height, width, y, x, [bitmap]
        if (!bitmap) {
            blit_without_bitmap(top_left(8, 7, 6, 5), r.u32(param(0)));
        } else if (r.type() == 0x0940) {
            dib(r, param(8), top_left(7, 6, 5, 4), top_left(3, 2, 5, 4), true, 0, r.u32(param(0)));
        }
        break;
    case 0x0B23:
    case 0x0B41: // rop, source height, width, y, x, [reserved,] height, width, y, x, [bitmap]
        if (!bitmap) {
            blit_without_bitmap(top_left(10, 9, 8, 7), r.u32(param(0)));
        } else if (r.type() == 0x0B41) {
            dib(r, param(10), top_left(9, 8, 7, 6), top_left(5, 4, 3, 2), true, 0, r.u32(param(0)));
        }
        break;
    case 0x0F43: // rop, usage, source height, width, y, x, height, width, y, x, bitmap
        dib(r, param(11), top_left(10, 9, 8, 7), top_left(6, 5, 4, 3), false, r.u16(param(2)),
            r.u32(param(0)));
        break;
    case 0x0D33: // usage, scans, first scan, source y, x, height, width, y, x, bitmap
        dib(r, param(9), top_left(8, 7, 6, 5), top_left(4, 3, 6, 5), false, r.u16(param(0)),
            U_SRCCOPY);
        break;
    default:
        return false;
    }
    return true;
}

void Translator::blit_without_bitmap(const IntRect& t, std::uint32_t rop) {
    grow(t.left, t.top);
    grow(t.left + t.width, t.top + t.height);
    m_out.record(U_EMR_BITBLT,
                 {0, 0, 0,          0, t.left, t.top,      t.width, t.height, std::int32_t(rop),
                  0, 0, 0x3F800000, 0, 0,      0x3F800000, 0,       0,        0,
                  0, 0, 0,          0, 0});
}

// Source rows of the blit records count from the top of the bitmap, those of StretchDIBits
// from the bottom, as EMF's do.
void Translator::dib(const Record& r, std::size_t at, const IntRect& t, IntRect source,
                     bool top_down_source, std::uint32_t usage, std::uint32_t rop) {
    const Record bitmap(0, r.bytes(at, r.size() - std::min(at, r.size())));
    if (bitmap.size() == 0) return blit_without_bitmap(t, rop); // writers leave it out at times
    const std::uint32_t info = dib_info_size(bitmap, usage);
    if (top_down_source) source.top = dib_height(bitmap) - source.top - source.height;
    grow(t.left, t.top);
    grow(t.left + t.width, t.top + t.height);
    constexpr std::uint32_t kInfoAt = 80;
    const std::uint32_t bits = std::uint32_t(bitmap.size()) - info;
    m_out.begin(U_EMR_STRETCHDIBITS);
    m_out.put({0, 0, 0, 0, t.left, t.top, source.left, source.top, source.width, source.height});
    m_out.put({std::int32_t(kInfoAt), std::int32_t(info),
               std::int32_t(kInfoAt + (info + 3) / 4 * 4), std::int32_t(bits), std::int32_t(usage),
               std::int32_t(rop), t.width, t.height});
    m_out.put_bytes(bitmap.bytes(0, info));
    m_out.put_bytes(bitmap.bytes(info, bits));
}

// A pattern brush: BS_PATTERN names an old device-dependent bitmap, yet real writers put a DIB
// there as for the other styles; its header size tells the two apart (a Bitmap16 starts with
// its type, 0, and a width that is never 0).
void Translator::dib_brush(const Record& r) {
    const std::uint16_t style = r.u16(param(0));
    std::uint16_t usage = r.u16(param(1));
    const Record target(0, r.bytes(param(2), r.size() - std::min(param(2), r.size())));
    constexpr std::uint16_t kPattern = 3; // BS_PATTERN
    if (style == kPattern) {
        usage = 0; // such a brush has its own colours, whatever the field says
        if (!looks_like_dib(target)) {
            const std::string dib = dib_from_bitmap16(target, kBitmap16Size);
            return pattern_brush(dib, usage);
        }
    }
    pattern_brush(target, usage);
}

// META_CREATEPATTERNBRUSH: a Bitmap16 header with an unused pointer, 18 reserved bytes, the bits.
void Translator::bitmap16_brush(const Record& r) {
    const Record target(0, r.bytes(param(0), r.size() - std::min(param(0), r.size())));
    pattern_brush(dib_from_bitmap16(target, kBitmap16Size + 4 + 18), 0);
}

void Translator::pattern_brush(std::string_view dib, std::uint16_t usage) {
    const auto bytes = reinterpret_cast<const unsigned char*>(dib.data());
    pattern_brush(Record(0, {bytes, dib.size()}), usage);
}

// An empty bitmap is a pattern the player cannot colour: it draws grey.
void Translator::pattern_brush(const Record& bitmap, std::uint16_t usage) {
    const std::int32_t handle = std::int32_t(create(Kind::Drawn));
    if (bitmap.size() == 0) {
        m_out.record(U_EMR_CREATEDIBPATTERNBRUSHPT, {handle, 0, 0, 0, 0, 0});
        return;
    }
    const std::uint32_t info = dib_info_size(bitmap, usage);
    const std::uint32_t bits = std::uint32_t(bitmap.size()) - info;
    constexpr std::uint32_t kInfoAt = 32;
    m_out.begin(U_EMR_CREATEDIBPATTERNBRUSHPT);
    m_out.put({handle, usage, std::int32_t(kInfoAt), std::int32_t(info),
               std::int32_t(kInfoAt + (info + 3) / 4 * 4), std::int32_t(bits)});
    m_out.put_bytes(bitmap.bytes(0, info));
    m_out.put_bytes(bitmap.bytes(info, bits));
}

} // namespace media::wmf
