// The EMF+ player's shapes and images; text is in emf_plus_text.cpp.
#include <algorithm>
#include <cmath>

#include "media/decoders.hpp"
#include "media/emf_player.hpp"
#include "media/emf_plus_player.hpp"

namespace media::emf::plus {
namespace {

constexpr int kMaxNesting = 2; // a metafile image inside a metafile image inside the picture

// Flags of the drawing records.
constexpr std::uint16_t kColor = 0x8000, kCompressed = 0x4000, kRelative = 0x0800;
// One bit with two meanings, told apart by the record type: DrawLines reads it as closed,
// FillClosedCurve as the winding rule.
constexpr std::uint16_t kClosed = 0x2000, kWinding = 0x2000;

// The count comes first in the data, and the record's flags then decide how each point is stored.
// Callers must have read every operand that precedes the count.
std::vector<Point> read_points(const Record& r, binary::ByteReader& in) {
    const std::uint32_t count = in.u32();
    return points(in, count, r.flags & kCompressed, r.flags & kRelative);
}

Rect read_rect(const Record& r, binary::ByteReader& in) {
    return (r.flags & kCompressed ? rect_16(in) : rect_f(in)).normalized();
}

// A cardinal spline through the points as cubic curves: each control point lies along the
// line through the neighbours of its end, a third of the tension away.
Path curve(const std::vector<Point>& p, double tension, bool closed) {
    Path path;
    const std::size_t n = p.size();
    if (n < 2) return path;
    // Neighbours beyond the ends wrap around on a closed curve and repeat the end point on an open
    // one. With four points, index -1 gives point 3 when closed and point 0 when open.
    const auto at = [&](std::ptrdiff_t i) {
        if (closed) return p[std::size_t((i % std::ptrdiff_t(n) + std::ptrdiff_t(n)) % n)];
        return p[std::size_t(std::clamp<std::ptrdiff_t>(i, 0, std::ptrdiff_t(n) - 1))];
    };
    const double k = tension / 3;
    path.move_to(p[0]);
    // A closed curve has one more segment, from the last point back to the first.
    const std::size_t segments = closed ? n : n - 1;
    for (std::size_t i = 0; i < segments; ++i) {
        const std::ptrdiff_t j = std::ptrdiff_t(i);
        const Point a = at(j), b = at(j + 1), before = at(j - 1), after = at(j + 2);
        // With tension 0.5, k is 1/6. For an open curve through x = 0, 6, 12 the first segment
        // gets control points at 0 + 6/6 = 1 and 6 - 12/6 = 4. Tension 0 puts the controls on the
        // end points, which gives straight lines.
        path.cubic_to({a.x + k * (b.x - before.x), a.y + k * (b.y - before.y)},
                      {b.x - k * (after.x - a.x), b.y - k * (after.y - a.y)}, b);
    }
    if (closed) path.close();
    return path;
}

Path polygon(const std::vector<Point>& p, bool closed) {
    Path path;
    // The first point starts the figure and the others extend it; no points give an empty path.
    for (std::size_t i = 0; i < p.size(); ++i) i == 0 ? path.move_to(p[i]) : path.line_to(p[i]);
    if (closed && !p.empty()) path.close();
    return path;
}

// Angles in EMF+ run clockwise on screen; the paint paths' run counter-clockwise.
Path pie(const Rect& box, double start, double sweep, bool closed) {
    Path path;
    // Closed gives a slice that starts and ends at the box's centre, open gives the bare arc. Both
    // angles change sign: start 30 and sweep 60 become -30 and -60.
    if (closed) {
        path.move_to(box.center());
        path.arc_to(box, -start, -sweep);
        path.close();
    } else {
        path.arc_move_to(box, -start);
        path.arc_to(box, -start, -sweep);
    }
    return path;
}

// Counts the embedded metafiles being drawn on this thread. It is kept per thread so that pictures
// drawn in parallel do not use up each other's limit.
int& nesting() {
    thread_local int depth = 0;
    return depth;
}

} // namespace

// Reads the brush operand, either a colour held in the record or the number of a stored brush. An
// inline colour is returned in a per-thread object that the next such call overwrites, so use the
// result before calling again. The result can be null, which callers test before drawing.
const Brush* Player::brush(const Record& r, binary::ByteReader& in) {
    thread_local Brush colour;
    const std::uint32_t id = in.u32();
    if (r.flags & kColor) {
        colour = Brush{};
        // The value is laid out as alpha, red, green, blue from the top byte: 0xFF102030 is opaque
        // with red 0x10, green 0x20 and blue 0x30.
        colour.color = {std::uint8_t(id >> 16), std::uint8_t(id >> 8), std::uint8_t(id),
                        std::uint8_t(id >> 24)};
        return &colour;
    }
    return find<Brush>(id);
}

// Takes a path in world units and maps it here, so callers must not pass device pixels. The rule
// is set on the mapped copy, leaving the caller's path unchanged.
void Player::fill(const Path& world, const Brush& brush, paint::FillRule rule) {
    Path device = world.mapped(to_device());
    device.fill_rule = rule;
    paint::Brush b = paint::Brush::solid(brush.color);
    switch (brush.kind) {
    case Brush::Kind::Hatch:
        // The gaps of a hatch are painted first, as a solid fill beneath the lines. A fully
        // transparent back colour skips this and lets the picture show through.
        if (brush.back.a != 0) m_surface.fill(device, paint::Brush::solid(brush.back));
        b.kind = paint::Brush::Kind::Hatch;
        b.hatch = brush.hatch;
        break;
    case Brush::Kind::Texture:
        b.kind = paint::Brush::Kind::Pattern;
        b.pattern = brush.texture;
        break;
    // Any other kind is drawn as a solid fill in the brush's colour.
    default:
        break;
    }
    m_surface.fill(device, b);
}

void Player::stroke(const Path& world, const Pen& pen) {
    paint::Pen p;
    p.color = pen.brush.color;
    p.dash = pen.dash;
    p.cap = pen.cap;
    p.join = pen.join;
    // The square root of the determinant turns a transform into one length factor, since a pen has
    // a single width even where the axes scale differently.
    const double world_scale = std::sqrt(std::abs(m_state.world.determinant()));
    const double placement_scale = std::sqrt(std::abs(m_placement.determinant()));
    // A width in world units grows with the page transform; one in a unit of its own does not.
    p.width = pen.unit == 0
                  ? pen.width * device_scale()
                  : pen.width * unit_pixels(pen.unit, true) * world_scale * placement_scale;
    // Widths below one pixel become 0, as do infinite ones and NaN, so the surface never receives
    // an unusable width.
    if (!std::isfinite(p.width) || p.width < 1) p.width = 0;
    m_surface.stroke(world.mapped(to_device()), p);
}

// Reads a record's operands strictly in stored order, then draws. A missing brush, pen or path
// draws nothing and is not an error.
void Player::dispatch_shape(const Record& r, binary::ByteReader& in) {
    const std::uint32_t object_id = r.flags & 0xFF;
    // For records whose pen number sits in the low byte of the flags. DrawPath keeps its path
    // there instead and reads the pen from the data.
    const auto draw_with_pen = [&](const Path& path) {
        if (const Pen* p = pen(object_id)) stroke(path, *p);
    };
    switch (r.type) {
    case 0x4009: { // Clear
        const Color c = argb(in);
        Path all;
        // The rectangle is already in device pixels, so it goes straight to the surface and not
        // through fill(), which would transform it.
        all.add_rect({0, 0, double(m_surface.width()), double(m_surface.height())});
        m_surface.fill(all, paint::Brush::solid(c));
        break;
    }
    case 0x400A: { // FillRects
        // The brush comes before the count in the data, so it is read even if it turns out to be
        // null.
        const Brush* b = brush(r, in);
        const std::uint32_t count = in.u32();
        Path path;
        for (std::uint32_t i = 0; i < count; ++i) path.add_rect(read_rect(r, in));
        // Winding keeps overlapping rectangles filled; under the odd-even rule the area shared by
        // two of them would be a hole.
        if (b) fill(path, *b, paint::FillRule::Winding);
        break;
    }
    case 0x400B: { // DrawRects
        const std::uint32_t count = in.u32();
        Path path;
        for (std::uint32_t i = 0; i < count; ++i) path.add_rect(read_rect(r, in));
        draw_with_pen(path);
        break;
    }
    case 0x400C: { // FillPolygon
        const Brush* b = brush(r, in);
        const Path path = polygon(read_points(r, in), true);
        // The odd-even rule leaves areas that a self-crossing outline encloses twice empty, as in
        // the middle of a five-pointed star.
        if (b) fill(path, *b, paint::FillRule::OddEven);
        break;
    }
    case 0x400D: // DrawLines
        draw_with_pen(polygon(read_points(r, in), r.flags & kClosed));
        break;
    case 0x400E: { // FillEllipse
        const Brush* b = brush(r, in);
        Path path;
        path.add_ellipse(read_rect(r, in));
        if (b) fill(path, *b, paint::FillRule::Winding);
        break;
    }
    case 0x400F: { // DrawEllipse
        Path path;
        path.add_ellipse(read_rect(r, in));
        draw_with_pen(path);
        break;
    }
    case 0x4010: { // FillPie
        const Brush* b = brush(r, in);
        // Separate declarators are evaluated in order. As two arguments of one call, the reads
        // could happen in either order and swap the angles.
        const double start = f32(in), sweep = f32(in);
        const Path path = pie(read_rect(r, in), start, sweep, true);
        if (b) fill(path, *b, paint::FillRule::Winding);
        break;
    }
    case 0x4011:   // DrawPie
    case 0x4012: { // DrawArc
        const double start = f32(in), sweep = f32(in);
        // The two records have the same layout and differ only in whether the outline runs through
        // the centre.
        draw_with_pen(pie(read_rect(r, in), start, sweep, r.type == 0x4011));
        break;
    }
    case 0x4013: { // FillRegion: the region's steps as a clip over a fill of its bounds
        const Brush* b = brush(r, in);
        const Region* region = find<Region>(object_id);
        if (!b || !region) break;
        // The region's steps go through the player's own clip, so the whole state is copied first
        // and put back after the fill.
        const State before = m_state;
        if (!region->infinite)
            for (std::size_t i = 0; i < region->steps.size(); ++i)
                clip(i == 0 ? 1 : region->steps[i].mode, region->steps[i].path);
        Path all;
        all.add_rect({0, 0, double(m_surface.width()), double(m_surface.height())});
        // fill() maps its path by to_device(), so the surface's rectangle is taken through the
        // inverse first and ends up covering the surface again.
        fill(all.mapped(to_device().inverted()), *b, paint::FillRule::Winding);
        m_state = before;
        // Restoring m_state alone does not touch the surface, so the old clip is applied to it
        // again.
        apply_clip();
        break;
    }
    case 0x4014: { // FillPath
        const Brush* b = brush(r, in);
        const Path* path = find<Path>(object_id);
        if (b && path) fill(*path, *b, paint::FillRule::OddEven);
        break;
    }
    case 0x4015: { // DrawPath
        const Path* path = find<Path>(object_id);
        // The pen number is read whether or not the path was found; stroking needs both.
        const Pen* p = pen(in.u32());
        if (path && p) stroke(*path, *p);
        break;
    }
    case 0x4016: { // FillClosedCurve
        const Brush* b = brush(r, in);
        // The tension precedes the point count, so it has to be read before read_points().
        const double tension = f32(in);
        const Path path = curve(read_points(r, in), tension, true);
        if (b)
            fill(path, *b,
                 r.flags & kWinding ? paint::FillRule::Winding : paint::FillRule::OddEven);
        break;
    }
    case 0x4017: { // DrawClosedCurve
        const double tension = f32(in);
        draw_with_pen(curve(read_points(r, in), tension, true));
        break;
    }
    case 0x4018: { // DrawCurve: the segments from offset on
        const double tension = f32(in);
        const std::uint32_t offset = in.u32(), segments = in.u32();
        const std::vector<Point> all = read_points(r, in);
        // The spline is built through all points and then cut, so the part keeps the bends its
        // outside neighbours give it. Building it from the selected points alone would change its
        // ends.
        const Path whole = curve(all, tension, false);
        Path part;
        std::size_t segment = 0;
        for (const Path::Element& e : whole.elements()) {
            if (e.kind != Path::Kind::Cubic) continue;
            // The sum is widened to 64 bits so that a large offset plus count cannot wrap round.
            // With five points, offset 1 and two segments, segments 1 and 2 are kept, running from
            // point 1 to point 3.
            if (segment >= offset && segment < std::uint64_t(offset) + segments) {
                // Segment i starts at point i, so the part begins at the point with the first kept
                // segment's number.
                if (part.empty()) part.move_to(all[segment]);
                part.cubic_to(e.p[0], e.p[1], e.p[2]);
            }
            ++segment;
        }
        draw_with_pen(part);
        break;
    }
    case 0x4019: { // DrawBeziers: a start point, then three points a curve
        const std::vector<Point> p = read_points(r, in);
        Path path;
        if (!p.empty()) path.move_to(p[0]);
        // Only complete groups of three make a curve: seven points give two curves, six give one
        // and the last two points are dropped.
        for (std::size_t i = 1; i + 2 < p.size(); i += 3) path.cubic_to(p[i], p[i + 1], p[i + 2]);
        draw_with_pen(path);
        break;
    }
    default:
        break;
    }
}

void Player::dispatch_image_text(const Record& r, binary::ByteReader& in) {
    switch (r.type) {
    case 0x401A: { // DrawImage
        const Image* image = find<Image>(r.flags & 0xFF);
        in.u32(); // image attributes
        in.i32(); // source unit: pixels, as office programs write
        const Rect source = rect_f(in);
        const Rect dest = read_rect(r, in);
        // The divisions below need a positive source size. All operands have been read by now, so
        // skipping the drawing does not cut the reading short.
        if (!image || source.width <= 0 || source.height <= 0) break;
        // Scaling comes before moving: a source 100 wide drawn 50 wide at x = 20 puts source
        // offset 100 at 100 * 0.5 + 20 = 70.
        draw_image(*image, source,
                   Affine::scaling(dest.width / source.width, dest.height / source.height) *
                       Affine::translation(dest.x, dest.y));
        break;
    }
    case 0x401B: { // DrawImagePoints: the source's top-left, top-right and bottom-left corners
        const Image* image = find<Image>(r.flags & 0xFF);
        in.u32();
        in.i32();
        const Rect source = rect_f(in);
        const std::vector<Point> p = read_points(r, in);
        if (!image || p.size() != 3 || source.width <= 0 || source.height <= 0) break;
        // Each pair of coefficients is the step for one source unit along an edge. With a source
        // 100 wide and top corners at x = 10 and x = 60, the first is 0.5, so offset 100 lands on
        // 60. The corners may also rotate, shear or mirror the image.
        const Affine t{(p[1].x - p[0].x) / source.width,
                       (p[1].y - p[0].y) / source.width,
                       (p[2].x - p[0].x) / source.height,
                       (p[2].y - p[0].y) / source.height,
                       p[0].x,
                       p[0].y};
        // Corners that lie on one line squash the image to no area and give no inverse, so nothing
        // is drawn.
        if (t.finite() && t.invertible()) draw_image(*image, source, t);
        break;
    }
    case 0x401C:
        draw_string(r, in);
        break;
    case 0x4036:
        draw_driver_string(r, in);
        break;
    default:
        break; // rendering hints, the rendering origin, compositing settings
    }
}

// source_to_world maps the source rectangle's top-left corner to (0, 0)'s image, one source
// unit a unit.
void Player::draw_image(const Image& image, const Rect& source, const Affine& source_to_world) {
    // The left factor applies first: source units to world units, then world units to pixels.
    const Affine to = source_to_world * to_device();
    if (image.bitmap) {
        m_surface.draw_image(*image.bitmap, source, to, true, paint::Blend::Normal);
        return;
    }
    // At the nesting limit the inner picture is left out without an error, which stops metafiles
    // that embed further metafiles from recursing without end.
    if (image.metafile.empty() || nesting() >= kMaxNesting) return;
    // An embedded metafile is drawn whole onto the destination, at its own size scaled.
    ++nesting();
    try {
        // Passed as both size arguments of the decoders, whatever size the image will have on the
        // surface.
        constexpr int kWhole = 4096;
        const Picture p = image.metafile_is_wmf
                              ? decode_wmf(image.metafile, kWhole, kWhole, MetafileText::Draw)
                              : decode_emf(image.metafile, kWhole, kWhole, MetafileText::Draw);
        if (!p.empty()) {
            // The buffer takes the stored size, which is also the size of the rectangle drawn from
            // it below.
            paint::Image drawn(p.stored_width, p.stored_height);
            std::copy(p.pixels.begin(), p.pixels.end(), drawn.pixels.begin());
            // Brings the decoded picture to source units before the outer mapping: a picture 200
            // wide for a source 100 wide is scaled by 0.5.
            const Affine fit = Affine::scaling(source.width / p.width, source.height / p.height);
            m_surface.draw_image(drawn, {0, 0, double(p.stored_width), double(p.stored_height)},
                                 fit * to, true, paint::Blend::Normal);
        }
    } catch (const DecodeError&) {
        // A broken picture inside draws nothing; the outer one goes on.
    }
    --nesting();
}

} // namespace media::emf::plus
