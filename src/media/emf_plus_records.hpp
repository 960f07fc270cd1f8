#pragma once
// The record layer of EMF+: the records that an EMF file carries inside its comments, and the
// objects of their object table (brushes, pens, paths, regions, images, fonts, string
// formats), read through the bounds-checked ByteReader. A record or object that does not fit
// its bytes is reported as binary::FormatError; the player skips it. Knows nothing of drawing
// beyond the paint vocabulary it builds paths and colours with.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "binary/byte_reader.hpp"
#include "media/emf_records.hpp"
#include "media/paint.hpp"

namespace media::emf::plus {

using paint::Affine;
using paint::Color;
using paint::Path;
using paint::Point;
using paint::Rect;

struct Record {
    std::uint16_t type = 0;
    std::uint16_t flags = 0;
    std::string_view data;
};

// The EMF+ records of one EMF comment; none when it holds none. Reading stops at the first
// record that does not fit (padding after the last record, a damaged size): what a comment
// holds never makes the file invalid.
std::vector<Record> records_in(const emf::Record& comment);

// Field readers on top of ByteReader.
float f32(binary::ByteReader& in);
Color argb(binary::ByteReader& in);
Rect rect_f(binary::ByteReader& in);
Rect rect_16(binary::ByteReader& in);
// count points: 16-bit when compressed, relative 7/15-bit steps when relative, else floats.
std::vector<Point> points(binary::ByteReader& in, std::uint32_t count, bool compressed,
                          bool relative);
Affine matrix(binary::ByteReader& in);

struct Brush {
    enum class Kind { Solid, Hatch, Texture, Gradient };
    Kind kind = Kind::Solid;
    Color color;   // solid; hatch foreground; a gradient's mean colour
    Color back;    // hatch background
    int hatch = 0; // the hatch style
    std::shared_ptr<const paint::Image> texture;
};

struct Pen {
    double width = 1;
    std::uint32_t unit = 0;
    paint::Pen::Dash dash = paint::Pen::Dash::Solid;
    paint::Pen::Cap cap = paint::Pen::Cap::Flat;
    paint::Pen::Join join = paint::Pen::Join::Miter;
    Brush brush;
};

struct Font {
    double em = 12;
    std::uint32_t unit = 0;
    bool bold = false, italic = false, underline = false, strike_out = false;
    std::u16string family;
};

struct StringFormat {
    std::uint32_t flags = 0;
    std::uint32_t align = 0, line_align = 0; // 0 near, 1 centre, 2 far
};

// A region as the steps that make it: each combines a path (world units) with what the steps
// before made, the first with the whole plane. infinite: the whole plane, no steps.
struct Region {
    struct Step {
        std::uint32_t
            mode; // the combine modes of clipping: 0 replace, 1 and, 2 or, 3 xor, 4 exclude
        Path path;
    };
    bool infinite = false;
    std::vector<Step> steps;
};

struct Image {
    std::shared_ptr<const paint::Image> bitmap; // null for a metafile or an unknown kind
    std::string metafile;                       // the bytes of an embedded WMF or EMF
    bool metafile_is_wmf = false;
    int width = 0, height = 0;
};

struct Other {};
using Object = std::variant<Other, Brush, Pen, Path, Region, Image, Font, StringFormat>;

// Object kinds of the EmfPlusObject record's flags.
enum ObjectKind : std::uint16_t {
    kBrush = 1,
    kPen,
    kPath,
    kRegion,
    kImage,
    kFont,
    kStringFormat,
};

// Reads one whole object (continued parts already joined). decode_compressed turns PNG and
// JPEG streams into pixels, or gives a null image.
using Decoder = paint::Image (*)(void* context, std::string_view bytes);
Object read_object(std::uint16_t kind, std::string_view bytes, Decoder decode, void* context);

Brush read_brush(binary::ByteReader& in, Decoder decode, void* context);
Path read_path(binary::ByteReader& in);

} // namespace media::emf::plus
