// EMF+ records out of comments, and the objects of the EMF+ object table.
#include "media/emf_plus_records.hpp"

#include <cmath>
#include <cstring>

namespace media::emf::plus {
namespace {

// Cuts EMF comments into EMF+ records and turns object bytes into the values the player's table
// holds. records_in() does the first; read_object() does the second, choosing a reader by kind,
// and readers nest where objects do: a pen holds a brush, a textured brush an image, a region its
// paths. The readers share one position in the bytes, so a field that is not used must still be
// read or skipped to reach the next. Data that does not fit ends in a FormatError, which the
// player catches. Gradients and uncommon hatches are reduced to one averaged colour.
constexpr std::uint32_t kEmfPlusIdent = 0x2B464D45; // "EMF+"
constexpr std::uint32_t kMaxPoints = 1u << 22;
// Bounds the recursion of region_node() as well as its work.
constexpr std::uint32_t kMaxRegionNodes = 4096;
// Exactly 8192 by 4096 pixels is still accepted.
constexpr std::int64_t kMaxImagePixels = 32LL * 1024 * 1024;

std::string_view as_view(std::span<const unsigned char> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

void need(binary::ByteReader& in, std::uint64_t count, std::size_t each) {
    // Dividing the bytes left cannot overflow as a product might. Ten bytes hold 10 / 4 = 2 items
    // of four bytes, so a count of 3 fails. The item size must not be 0.
    if (count > in.left() / each) in.fail("array longer than its object");
}

// Hatch styles that the surface draws; the others (percentages, weaves, ...) are drawn as the
// mean of their two colours, which is what they look like from a distance.
std::optional<int> surface_hatch(std::uint32_t style) {
    switch (style) {
    case 0:
        return paint::Brush::Horizontal;
    case 1:
        return paint::Brush::Vertical;
    case 2:
        return paint::Brush::ForwardDiagonal;
    case 3:
        return paint::Brush::BackwardDiagonal;
    case 4:
        return paint::Brush::Cross;
    case 5:
        return paint::Brush::DiagonalCross;
    default:
        return std::nullopt;
    }
}

Color mean(Color a, Color b) {
    // The sums are computed as int, so 200 + 100 gives 150 and does not wrap at 256.
    return {std::uint8_t((a.r + b.r) / 2), std::uint8_t((a.g + b.g) / 2),
            std::uint8_t((a.b + b.b) / 2), std::uint8_t((a.a + b.a) / 2)};
}

std::int32_t relative_step(binary::ByteReader& in) {
    const std::uint8_t first = in.u8();
    // One byte holds a signed 7-bit step: 0x05 is 5, and 0x7F is 127 - 128 = -1.
    if (!(first & 0x80)) return std::int32_t(first & 0x40 ? int(first) - 0x80 : first);
    // With the top bit set, two bytes hold a signed 15-bit step, high byte first: 0x81 0x2C is 256
    // + 44 = 300, and 0xFF 0xFE is 0x7FFE - 0x8000 = -2.
    const std::int32_t value = (first & 0x7F) << 8 | in.u8();
    return value & 0x4000 ? value - 0x8000 : value;
}

Pen read_pen(binary::ByteReader& in, Decoder decode, void* context) {
    in.u32(); // type
    // Each flag bit announces one optional field, and the fields follow in the order of the tests
    // below. Moving or leaving out a test would shift everything after it, the brush included.
    const std::uint32_t flags = in.u32();
    Pen pen;
    pen.unit = in.u32();
    pen.width = f32(in);
    if (flags & 0x1) matrix(in);
    const auto cap = [](std::int32_t c) {
        return c == 1   ? paint::Pen::Cap::Square
               : c == 2 ? paint::Pen::Cap::Round
                        : paint::Pen::Cap::Flat;
    };
    if (flags & 0x2) pen.cap = cap(in.i32());
    if (flags & 0x4) in.i32();
    if (flags & 0x8) {
        const std::int32_t join = in.i32();
        pen.join = join == 1   ? paint::Pen::Join::Bevel
                   : join == 2 ? paint::Pen::Join::Round
                               : paint::Pen::Join::Miter;
    }
    if (flags & 0x10) f32(in);
    if (flags & 0x20) {
        switch (in.i32()) {
        case 1:
            pen.dash = paint::Pen::Dash::Dash;
            break;
        case 2:
            pen.dash = paint::Pen::Dash::Dot;
            break;
        case 3:
            pen.dash = paint::Pen::Dash::DashDot;
            break;
        case 4:
            pen.dash = paint::Pen::Dash::DashDotDot;
            break;
        case 5:
            // Style 5 is drawn with plain dashes; the list of values under flag 0x100 is skipped.
            pen.dash = paint::Pen::Dash::Dash;
            break;
        default:
            break;
        }
    }
    if (flags & 0x40) in.i32();
    if (flags & 0x80) f32(in);
    if (flags & 0x100) {
        const std::uint32_t n = in.u32();
        // Besides catching a false count, this keeps n * 4 from overflowing where size_t has 32
        // bits.
        need(in, n, 4);
        in.skip(std::size_t(n) * 4);
    }
    if (flags & 0x200) in.i32();
    if (flags & 0x400) {
        const std::uint32_t n = in.u32();
        need(in, n, 4);
        in.skip(std::size_t(n) * 4);
    }
    // Both of these fields begin with their own length in bytes, so they can be skipped without
    // being understood.
    for (std::uint32_t custom : {0x800u, 0x1000u})
        if (flags & custom) in.skip(in.u32());
    pen.brush = read_brush(in, decode, context);
    return pen;
}

// A region node and its children, as steps: the left child's steps, then the right child
// combined with them. A right child that is itself combined cannot be had with steps; it is
// drawn as its own outline box, the nearest the steps give.
void region_node(binary::ByteReader& in, Region& region, std::uint32_t mode, std::uint32_t& nodes) {
    // The counter is shared by the whole tree, so deep and wide regions meet the same limit.
    if (++nodes > kMaxRegionNodes) in.fail("region of too many nodes");
    const std::uint32_t type = in.u32();
    switch (type) {
    case 1: // and
    case 2: // or
    case 3: // xor
    case 4: // exclude
    case 5: // complement: the right less the left, taken here as the right alone
        region_node(in, region, mode, nodes);
        // Types 1 to 4 equal the modes Player::clip() takes, so the type serves as the right
        // child's mode. An "or" of A and B read in mode 0 gives the steps (0, A) and (2, B).
        region_node(in, region, type == 5 ? 0 : type, nodes);
        return;
    case 0x10000000: {
        Path p;
        p.add_rect(rect_f(in));
        region.steps.push_back({mode, std::move(p)});
        return;
    }
    case 0x10000001: {
        const std::uint32_t size = in.u32();
        // The path gets a reader of its own over exactly its bytes, so the next node starts at the
        // right place even if the path leaves some unread.
        binary::ByteReader path(in.take(size), "region path");
        region.steps.push_back({mode, read_path(path)});
        return;
    }
    case 0x10000002:
        // An empty area still needs a step: without one, clip_region() would have nothing to apply
        // and would leave the clip as it was.
        region.steps.push_back({mode, Path()});
        return;
    case 0x10000003:
        if (mode == 0 || mode == 2) {
            region.steps.clear();
            region.infinite = true;
        }
        return;
    default:
        in.fail("unknown region node");
    }
}

// A bitmap's pixels of a format the player knows, bottom row last, or a compressed stream.
Image read_image(binary::ByteReader& in, Decoder decode, void* context) {
    Image image;
    const std::uint32_t type = in.u32();
    if (type == 2) { // metafile
        const std::uint32_t kind = in.u32();
        const std::uint32_t size = in.u32();
        image.metafile = std::string(in.take(size));
        // Kinds 1 and 2 are the WMF ones, which need a different player from EMF.
        image.metafile_is_wmf = kind == 1 || kind == 2;
        return image;
    }
    if (type != 1) return image;
    const std::int32_t width = in.i32(), height = in.i32(), stride = in.i32();
    const std::uint32_t format = in.u32();
    const std::uint32_t data_type = in.u32();
    if (data_type == 1) {
        // A compressed stream runs to the end of the object and carries its own dimensions, so
        // those read above are not used. If decoding gives a null image, the bitmap stays unset.
        auto decoded = std::make_shared<paint::Image>(decode(context, in.take(in.left())));
        if (!decoded->null()) image.bitmap = std::move(decoded);
        return image;
    }
    // The product is taken in 64 bits, as 65536 by 65536 would overflow 32.
    if (width <= 0 || height <= 0 || std::int64_t(width) * height > kMaxImagePixels) return image;
    // Bits 8 to 15 hold the bits per pixel: format 0x0026200A gives 0x20, which is 32, and its bit
    // 0x00040000 says that it has alpha.
    const int bits = int(format >> 8 & 0xFF);
    if (bits != 24 && bits != 32) return image; // palettes and 16-bit formats are left out
    // This also refuses a zero or negative stride, which the division in need() and the casts to
    // size_t rely on. The pixel limit above keeps width * bits within an int.
    if (stride < width * bits / 8) in.fail("bitmap stride too small");
    // Checked before the pixels are allocated, so a false height fails early.
    need(in, std::uint64_t(height), std::size_t(stride));
    const bool alpha = format & 0x00040000; // has alpha
    const bool premultiplied = format & 0x00080000;
    auto out = std::make_shared<paint::Image>(width, height);
    for (int y = 0; y < height; ++y) {
        // Takes the whole stride, padding included: five 24-bit pixels fill 15 bytes of a 16-byte
        // row.
        const std::string_view row = in.take(std::size_t(stride));
        for (int x = 0; x < width; ++x) {
            const auto* p = reinterpret_cast<const unsigned char*>(row.data()) + x * bits / 8;
            // Without an alpha channel the fourth byte of a 32-bit pixel means nothing, and the
            // pixel is opaque.
            std::uint32_t a = bits == 32 && alpha ? p[3] : 255;
            std::uint32_t r = p[2], g = p[1], b = p[0];
            // Colours multiplied by alpha are divided back: 64 at alpha 128 becomes 64 * 255 / 128
            // = 127. Alpha 0 would divide by zero and 255 changes nothing. The cap at 255 catches
            // a colour greater than its alpha.
            if (premultiplied && a != 0 && a != 255) {
                r = std::min(255u, r * 255 / a), g = std::min(255u, g * 255 / a);
                b = std::min(255u, b * 255 / a);
            }
            out->pixels[std::size_t(y) * width + x] = a << 24 | r << 16 | g << 8 | b;
        }
    }
    image.bitmap = std::move(out);
    image.width = width, image.height = height;
    return image;
}

Font read_font(binary::ByteReader& in) {
    Font font;
    font.em = f32(in);
    font.unit = in.u32();
    const std::uint32_t style = in.u32();
    font.bold = style & 1, font.italic = style & 2;
    font.underline = style & 4, font.strike_out = style & 8;
    in.u32(); // reserved
    const std::uint32_t length = in.u32();
    // The length counts UTF-16 units, not bytes.
    need(in, length, 2);
    for (std::uint32_t i = 0; i < length; ++i) font.family.push_back(char16_t(in.u16()));
    return font;
}

} // namespace

std::vector<Record> records_in(const emf::Record& comment) {
    std::vector<Record> out;
    // The comment's data size is at offset 8 and the identifier at 12; the size counts the
    // identifier too.
    if (!comment.has(8, 8) || comment.u32(12) != kEmfPlusIdent) return out;
    const std::uint32_t size = comment.u32(8);
    if (size < 4 || !comment.has(12, size)) return out; // too short for its own identifier
    binary::ByteReader in(as_view(comment.bytes(12, size)), "EMF+ comment");
    in.skip(4);
    while (in.left() >= 12) {
        const std::size_t start = in.pos();
        const std::uint16_t type = in.u16(), flags = in.u16();
        const std::uint32_t record_size = in.u32(), data_size = in.u32();
        // A record's size includes its 12-byte header. Testing that first keeps the subtractions
        // from wrapping and makes every round advance. A bad record ends the comment, but those
        // before it are kept.
        if (record_size < 12 || record_size - 12 > in.left() || data_size > record_size - 12) break;
        out.push_back({type, flags, in.bytes().substr(in.pos(), data_size)});
        // Goes on from the record's own size, since padding may follow the data: a record at 4 of
        // size 20 with 5 bytes of data is followed by one at 24.
        in.seek(start + record_size);
    }
    return out;
}

float f32(binary::ByteReader& in) {
    // The browser build's library has no std::bit_cast.
    const std::uint32_t bits = in.u32();
    float v;
    std::memcpy(&v, &bits, sizeof v);
    // NaN and infinity become 0, so later arithmetic starts from finite numbers.
    return std::isfinite(v) ? v : 0.0f;
}

Color argb(binary::ByteReader& in) {
    const std::uint32_t v = in.u32();
    // Alpha is in the top byte: 0x80FF0000 is red 255 with alpha 128.
    return {std::uint8_t(v >> 16), std::uint8_t(v >> 8), std::uint8_t(v), std::uint8_t(v >> 24)};
}

Rect rect_f(binary::ByteReader& in) {
    const double x = f32(in), y = f32(in), w = f32(in), h = f32(in);
    return {x, y, w, h};
}

Rect rect_16(binary::ByteReader& in) {
    const double x = in.i16(), y = in.i16(), w = in.i16(), h = in.i16();
    return {x, y, w, h};
}

std::vector<Point> points(binary::ByteReader& in, std::uint32_t count, bool compressed,
                          bool relative) {
    if (count > kMaxPoints) in.fail("too many points");
    // The least a point can take: two one-byte steps, two 16-bit numbers or two floats. Relative
    // wins when both flags are set.
    need(in, count, relative ? 2 : compressed ? 4 : 8);
    std::vector<Point> out;
    out.reserve(count);
    Point last;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (relative) {
            const double dx = relative_step(in), dy = relative_step(in);
            // Each step counts from the previous point: (10, 10) followed by (5, -3) gives (15,
            // 7).
            last = {last.x + dx, last.y + dy};
        } else if (compressed) {
            const double x = in.i16(), y = in.i16();
            last = {x, y};
        } else {
            const double x = f32(in), y = f32(in);
            last = {x, y};
        }
        out.push_back(last);
    }
    return out;
}

Affine matrix(binary::ByteReader& in) {
    Affine m;
    m.m11 = f32(in), m.m12 = f32(in), m.m21 = f32(in), m.m22 = f32(in);
    m.dx = f32(in), m.dy = f32(in);
    return m;
}

Brush read_brush(binary::ByteReader& in, Decoder decode, void* context) {
    in.u32(); // version
    Brush brush;
    switch (in.u32()) {
    case 0:
        brush.color = argb(in);
        break;
    case 1: {
        const std::uint32_t style = in.u32();
        brush.color = argb(in);
        brush.back = argb(in);
        if (const auto hatch = surface_hatch(style)) {
            brush.kind = Brush::Kind::Hatch;
            brush.hatch = *hatch;
        } else {
            // The kind is left as it was, so the brush paints this one colour.
            brush.color = mean(brush.color, brush.back);
        }
        break;
    }
    case 2: { // texture: flags, wrap mode, then an image
        const std::uint32_t flags = in.u32();
        in.i32();
        if (flags & 0x2) matrix(in);
        // Read here because read_image() starts at the image type.
        in.u32(); // the image's version
        const Image image = read_image(in, decode, context);
        if (image.bitmap) {
            brush.kind = Brush::Kind::Texture;
            brush.texture = image.bitmap;
        }
        break;
    }
    case 3: { // path gradient: the centre colour and the first surrounding one
        in.u32();
        in.i32();
        const Color centre = argb(in);
        f32(in), f32(in);
        const std::uint32_t count = in.u32();
        need(in, count, 4);
        // The other surrounding colours stay unread, which does no harm because a brush is the
        // last part of any object that holds one.
        brush.color = count > 0 ? mean(centre, argb(in)) : centre;
        brush.kind = Brush::Kind::Gradient;
        break;
    }
    case 4: { // linear gradient
        in.u32();
        in.i32();
        rect_f(in);
        const Color start = argb(in), end = argb(in);
        brush.color = mean(start, end);
        brush.kind = Brush::Kind::Gradient;
        break;
    }
    default:
        in.fail("unknown brush type");
    }
    return brush;
}

Path read_path(binary::ByteReader& in) {
    in.u32(); // version
    const std::uint32_t count = in.u32();
    const std::uint32_t flags = in.u32();
    const std::vector<Point> at = points(in, count, flags & 0x4000, flags & 0x0800);
    std::vector<std::uint8_t> types;
    types.reserve(count);
    while (types.size() < count) {
        if (flags & 0x1000) {
            // A run is a count in the low six bits and then the type it repeats: 0x03 0x01 marks
            // three points as line ends. A run of 0 adds nothing but uses up two bytes, so the
            // loop still ends when the data does.
            const std::uint8_t run = in.u8() & 0x3F, type = in.u8();
            for (int i = 0; i < run && types.size() < count; ++i) types.push_back(type);
        } else {
            types.push_back(in.u8());
        }
    }
    Path path;
    for (std::size_t i = 0; i < count; ++i) {
        const int kind = types[i] & 0x07;
        // The first point is a move whatever its type, as a line or curve needs a point to start
        // from.
        if (kind == 0 || path.empty()) {
            path.move_to(at[i]);
        } else if (kind == 3 && i + 2 < count) {
            path.cubic_to(at[i], at[i + 1], at[i + 2]);
            // Leaves i on the curve's end point, whose type carries the close flag. With types 0,
            // 3, 3, 0x83 the curve starts at i = 1, i becomes 3, and 0x83 closes the figure.
            i += 2;
        } else {
            // Also takes curve points with fewer than three left, which are joined by straight
            // lines.
            path.line_to(at[i]);
        }
        if (types[i] & 0x80) path.close();
    }
    return path;
}

Object read_object(std::uint16_t kind, std::string_view bytes, Decoder decode, void* context) {
    binary::ByteReader in(bytes, "EMF+ object");
    switch (kind) {
    case kBrush:
        return read_brush(in, decode, context);
    case kPen:
        // The version. Brushes and paths read their own, because they also occur inside pens and
        // regions.
        in.u32();
        return read_pen(in, decode, context);
    case kPath:
        return read_path(in);
    case kRegion: {
        in.u32();
        in.u32(); // node count, which the nodes themselves tell
        Region region;
        std::uint32_t nodes = 0;
        // The first step gets mode 0 here; clip_region() puts the clip record's mode in its place.
        region_node(in, region, 0, nodes);
        return region;
    }
    case kImage:
        in.u32();
        return read_image(in, decode, context);
    case kFont:
        in.u32();
        return read_font(in);
    case kStringFormat: {
        in.u32();
        StringFormat format;
        format.flags = in.u32();
        in.u32();
        format.align = in.u32();
        format.line_align = in.u32();
        return format;
    }
    default:
        // An unknown kind fills its slot with Other, so find() gives null for it.
        return Other{};
    }
}

} // namespace media::emf::plus
