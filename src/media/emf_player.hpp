#pragma once
// The EMF player: replays checked records onto a drawing surface, keeping the GDI device
// context (objects, transforms, clipping, paths) that the records change. It draws only the
// part of the picture that the surface covers; it does not check record layout beyond the
// fields it reads, which the record layer guards. It knows no drawing library.
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "media/emf_records.hpp"
#include "media/surface.hpp"

namespace media::emf {

namespace plus {
class Player;
}

using paint::Affine;
using paint::Color;
using paint::Path;
using paint::Point;
using paint::Rect;

struct PenObject {
    bool null = false;
    bool cosmetic = true; // one device pixel wide, whatever the transform
    double width = 0;     // logical units, for geometric pens
    paint::Pen pen;       // its width is set when it draws
};

struct BrushObject {
    bool null = false;
    bool hatched = false; // the gaps show the background colour when it is opaque
    paint::Brush brush = paint::Brush::solid(Color::rgb(255, 255, 255));
};

struct FontObject {
    std::int32_t height = 0; // logical units; negative: character height, positive: cell height
    std::int32_t escapement = 0;
    std::int32_t weight = 400;
    bool italic = false, underline = false, strike_out = false;
    std::uint8_t charset = 0;
    std::uint8_t pitch_and_family = 0;
    std::u16string face;
};

// The family a surface draws a font of this face and character set with.
std::u16string font_family(const FontObject& font);

struct OtherObject {}; // palettes, colour spaces: selectable, never drawn with

using Object = std::variant<OtherObject, PenObject, BrushObject, FontObject>;

// A device-independent bitmap stored in a record: its BITMAPINFO at info_offset (info_size
// bytes) and its pixels at bits_offset (bits_size bytes). A null image when the bitmap is of a
// kind the player does not draw (palette indexes, run-length coding); DecodeError when it
// does not fit its record or is absurdly large. PNG and JPEG streams go to the surface.
paint::Image decode_dib(paint::Surface& surface, const Record& r, std::uint32_t info_offset,
                        std::uint32_t info_size, std::uint32_t bits_offset, std::uint32_t bits_size,
                        std::uint32_t usage);

struct ClipStep;

// Everything SAVEDC keeps and RESTOREDC brings back.
struct DeviceContext {
    PenObject pen;
    BrushObject brush;
    FontObject font;
    Color text_color = Color::rgb(0, 0, 0);
    Color background = Color::rgb(255, 255, 255);
    bool opaque_background = true;
    std::uint32_t text_align = 0;
    paint::FillRule fill_rule = paint::FillRule::OddEven;
    bool clockwise = false;
    bool smooth_stretch = false; // HALFTONE; the other stretch modes pick whole pixels
    std::uint32_t map_mode = 1;
    Point window_origin, viewport_origin;
    Point window_extent{1, 1}, viewport_extent{1, 1};
    Affine world;
    Point position; // logical
    // The clip as the steps that made it from the whole surface, newest last; none: everything.
    // Saved contexts share the steps they have in common.
    std::shared_ptr<const ClipStep> clip;
};

struct ClipStep {
    paint::ClipOp op;
    Path device;
    std::shared_ptr<const ClipStep> before;
    std::shared_ptr<const void> made; // the surface's copy of the clip this step made, if any
};

class Player {
public:
    // The surface covers the picture from its top-left corner; placement maps the reference
    // device's pixels onto it. Without fonts (draw_text false) text records are read but not
    // drawn.
    Player(const Metafile& metafile, paint::Surface& surface, const Affine& placement,
           bool draw_text);
    ~Player();
    void play();

private:
    void dispatch(const Record& r);
    bool dispatch_state(const Record& r);
    bool dispatch_shape(const Record& r);
    bool dispatch_path(const Record& r);

    // Transforms.
    Affine page_transform() const;
    Affine to_device() const;    // logical units to image pixels
    double device_scale() const; // how long one logical unit is in image pixels
    Point point(const Record& r, std::size_t offset) const;
    Point point16(const Record& r, std::size_t offset) const;
    Rect box(const Record& r, std::size_t offset) const;

    // Objects.
    void create(std::uint32_t index, Object object);
    void select(std::uint32_t index);
    void remove(std::uint32_t index);
    void select_stock(std::uint32_t which);
    PenObject read_pen(const Record& r) const;
    PenObject read_ext_pen(const Record& r) const;
    BrushObject read_brush(const Record& r) const;
    FontObject read_font(const Record& r) const;

    // Drawing: every shape becomes a path in logical units, mapped to pixels here.
    void draw(const Path& logical, bool fill, bool stroke = true);
    void draw_device(const Path& device, bool fill, bool stroke);
    paint::Pen device_pen() const;
    void poly(const Record& r, bool points16, bool closed, bool bezier);
    void poly_to(const Record& r, bool points16, bool bezier);
    void poly_poly(const Record& r, bool points16, bool closed);
    void arc(const Record& r, int kind);
    void line_to(Point logical);
    Path arc_path(const Rect& box, Point start, Point end, int kind) const;

    // Paths and clipping.
    void end_path_use(bool fill, bool stroke);
    void restore_clip(std::shared_ptr<const ClipStep> clip);
    void combine_clip(const Path& device, std::uint32_t mode);
    void clip_rect(const Record& r, bool exclude);
    void clip_region(const Record& r);

    // Text and bitmaps.
    void text_out(const Record& r, bool wide);
    void blit(const Record& r);
    void stretch_dibits(const Record& r);
    void dibits_to_device(const Record& r);
    void dib_brush(const Record& r);
    void fill_device_rect(const Rect& logical, std::uint32_t rop);
    void draw_bitmap(const paint::Image& image, const Rect& source, const Rect& logical_target,
                     std::uint32_t rop);

    const Metafile& m_metafile;
    paint::Surface& m_surface;
    bool m_draw_text;
    DeviceContext m_dc;
    std::vector<DeviceContext> m_saved;
    std::vector<std::optional<Object>> m_objects;
    bool m_in_path = false;
    bool m_figure_open = false;
    Path m_path;     // device pixels
    Affine m_offset; // reference device pixels to image pixels
    // Draws the EMF+ records of the comments where the file is to be drawn by them; the EMF
    // records then draw only where it lets them (before its header, after GetDC).
    std::unique_ptr<plus::Player> m_plus;
    bool m_emf_drawing = true;
    double m_pixels_per_mm_x = 0, m_pixels_per_mm_y = 0;
};

} // namespace media::emf
