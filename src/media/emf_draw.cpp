// The EMF player's pens, brushes and shapes.
#include <cmath>
#include <numbers>
#include <uemf.h>

#include "media/emf_player.hpp"

namespace media::emf {
namespace {

// Reads pens and brushes from records and draws the vector shapes. dispatch_shape sends a record
// to a handler that builds a path in logical units; draw maps it to the device and either adds it
// to m_path, while a path bracket is open, or has draw_device fill and then stroke it. Lines,
// curves and arcs that continue from the current position also move m_dc.position. Within a
// bracket m_figure_open tells whether the last figure of m_path can be continued from there, so
// code that adds a separate figure must clear it.
Color colorref(std::uint32_t c) {
    return Color::rgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

// Dash, cap and join are separate bit fields of one style word, so each is masked out and matched
// by itself. Values without a case fall back to a solid line with round caps and joins; a null pen
// also ends up solid here, but its null flag keeps it from being stroked.
void style_pen(paint::Pen& pen, std::uint32_t style) {
    using paint::Pen;
    switch (style & U_PS_STYLE_MASK) {
    case U_PS_DASH:
        pen.dash = Pen::Dash::Dash;
        break;
    case U_PS_DOT:
        pen.dash = Pen::Dash::Dot;
        break;
    case U_PS_DASHDOT:
        pen.dash = Pen::Dash::DashDot;
        break;
    case U_PS_DASHDOTDOT:
        pen.dash = Pen::Dash::DashDotDot;
        break;
    default:
        pen.dash = Pen::Dash::Solid;
        break;
    }
    switch (style & U_PS_ENDCAP_MASK) {
    case U_PS_ENDCAP_SQUARE:
        pen.cap = Pen::Cap::Square;
        break;
    case U_PS_ENDCAP_FLAT:
        pen.cap = Pen::Cap::Flat;
        break;
    default:
        pen.cap = Pen::Cap::Round;
        break;
    }
    switch (style & U_PS_JOIN_MASK) {
    case U_PS_JOIN_BEVEL:
        pen.join = Pen::Join::Bevel;
        break;
    case U_PS_JOIN_MITER:
        pen.join = Pen::Join::Miter;
        break;
    default:
        pen.join = Pen::Join::Round;
        break;
    }
}

paint::Brush hatch_brush(Color color, std::uint32_t hatch) {
    // An unknown hatch number still paints, as a plain solid colour.
    if (hatch > paint::Brush::DiagonalCross) return paint::Brush::solid(color);
    return {paint::Brush::Kind::Hatch, color, int(hatch), nullptr};
}

} // namespace

PenObject Player::read_pen(const Record& r) const {
    const std::uint32_t style = r.u32(12);
    PenObject pen;
    pen.null = (style & U_PS_STYLE_MASK) == U_PS_NULL;
    pen.width = std::abs(double(r.i32(16)));
    // Widths of 0 and 1 count as cosmetic: device_pen then ignores the scale, so the line doesn't
    // thicken when the picture is enlarged.
    pen.cosmetic = pen.width <= 1;
    pen.pen = paint::Pen{colorref(r.u32(24))};
    style_pen(pen.pen, style);
    return pen;
}

PenObject Player::read_ext_pen(const Record& r) const {
    const std::uint32_t style = r.u32(28);
    PenObject pen;
    // An extended pen can be invisible in two ways, through its line style or through the style of
    // its brush.
    pen.null = (style & U_PS_STYLE_MASK) == U_PS_NULL || r.u32(36) == U_BS_NULL;
    pen.width = std::abs(double(r.i32(32)));
    pen.cosmetic = !(style & U_PS_GEOMETRIC) || pen.width <= 1;
    pen.pen = paint::Pen{colorref(r.u32(40))};
    style_pen(pen.pen, style);
    return pen;
}

BrushObject Player::read_brush(const Record& r) const {
    const std::uint32_t style = r.u32(12);
    const Color color = colorref(r.u32(16));
    if (style == U_BS_NULL) return BrushObject{true, false, {}};
    if (style == U_BS_HATCHED) return BrushObject{false, true, hatch_brush(color, r.u32(20))};
    // Styles other than null and hatched are drawn as solid in the record's colour.
    return BrushObject{false, false, paint::Brush::solid(color)};
}

paint::Pen Player::device_pen() const {
    paint::Pen pen = m_dc.pen.pen;
    // No pen wider than the largest picture is ever seen; absurd widths only cost time.
    const double width = std::min(m_dc.pen.width * device_scale(), double(kMaxSide));
    // Scaled widths below one pixel become 0, as for cosmetic pens: width 20 at scale 0.04 is 0.8
    // and gives 0, at scale 0.1 it gives 2. The negated test also catches a NaN.
    pen.width = m_dc.pen.cosmetic || !(width >= 1) ? 0 : width;
    return pen;
}

void Player::draw(const Path& logical, bool fill, bool stroke) {
    Path device = logical.mapped(to_device());
    device.fill_rule = m_dc.fill_rule;
    // Inside a bracket nothing is painted and the fill and stroke flags are dropped; the record
    // that later uses the path decides about both. The path is stored in device units, so a later
    // change of transform doesn't move what was already added.
    if (m_in_path) {
        m_path.add_path(device);
        m_figure_open = false;
        return;
    }
    draw_device(device, fill, stroke);
}

void Player::draw_device(const Path& device, bool fill, bool stroke) {
    if (fill && !m_dc.brush.null) {
        // A hatch leaves gaps between its lines. With an opaque background they are painted first
        // in the background colour; otherwise what lies beneath shows through.
        if (m_dc.brush.hatched && m_dc.opaque_background)
            m_surface.fill(device, paint::Brush::solid(m_dc.background));
        m_surface.fill(device, m_dc.brush.brush);
    }
    // Stroked last, so that the outline lies on top of the fill.
    if (stroke && !m_dc.pen.null) m_surface.stroke(device, device_pen());
}

void Player::line_to(Point logical) {
    const Affine t = to_device();
    if (m_in_path) {
        // Only the first line of a figure moves to the current position. Moving again before each
        // line would split the figure into loose segments, which could not be filled or joined.
        if (!m_figure_open) m_path.move_to(t.map(m_dc.position));
        m_path.line_to(t.map(logical));
        m_figure_open = true;
    } else {
        Path segment(m_dc.position);
        segment.line_to(logical);
        draw(segment, false);
    }
    m_dc.position = logical;
}

bool Player::dispatch_shape(const Record& r) {
    switch (r.type()) {
    case U_EMR_LINETO:
        line_to(point(r, 8));
        break;
    case U_EMR_RECTANGLE: {
        Path p;
        p.add_rect(box(r, 8));
        draw(p, true);
        break;
    }
    case U_EMR_ROUNDRECT: {
        Path p;
        // The record holds the full width and height of the corner ellipse, the path wants radii:
        // 20 becomes 10.
        p.add_rounded_rect(box(r, 8), std::abs(r.i32(24)) / 2.0, std::abs(r.i32(28)) / 2.0);
        draw(p, true);
        break;
    }
    case U_EMR_ELLIPSE: {
        Path p;
        p.add_ellipse(box(r, 8));
        draw(p, true);
        break;
    }
    case U_EMR_ARC:
        arc(r, 0);
        break;
    case U_EMR_CHORD:
        arc(r, 1);
        break;
    case U_EMR_PIE:
        arc(r, 2);
        break;
    case U_EMR_ARCTO:
        arc(r, 3);
        break;
    case U_EMR_SETPIXELV: {
        const Point p = to_device().map(point(r, 8));
        Path pixel;
        // Snapped to one whole device pixel whatever the scale: a point mapped to (12.7, 3.2)
        // fills the unit square at (12, 3). It is painted at once, even within a bracket.
        pixel.add_rect({std::floor(p.x), std::floor(p.y), 1, 1});
        m_surface.fill(pixel, paint::Brush::solid(colorref(r.u32(16))));
        break;
    }
    case U_EMR_POLYBEZIER:
        poly(r, false, false, true);
        break;
    case U_EMR_POLYGON:
        poly(r, false, true, false);
        break;
    case U_EMR_POLYLINE:
        poly(r, false, false, false);
        break;
    case U_EMR_POLYBEZIERTO:
        poly_to(r, false, true);
        break;
    case U_EMR_POLYLINETO:
        poly_to(r, false, false);
        break;
    case U_EMR_POLYBEZIER16:
        poly(r, true, false, true);
        break;
    case U_EMR_POLYGON16:
        poly(r, true, true, false);
        break;
    case U_EMR_POLYLINE16:
        poly(r, true, false, false);
        break;
    case U_EMR_POLYBEZIERTO16:
        poly_to(r, true, true);
        break;
    case U_EMR_POLYLINETO16:
        poly_to(r, true, false);
        break;
    case U_EMR_POLYPOLYLINE:
        poly_poly(r, false, false);
        break;
    case U_EMR_POLYPOLYGON:
        poly_poly(r, false, true);
        break;
    case U_EMR_POLYPOLYLINE16:
        poly_poly(r, true, false);
        break;
    case U_EMR_POLYPOLYGON16:
        poly_poly(r, true, true);
        break;
    default:
        return false;
    }
    return true;
}

void Player::poly(const Record& r, bool points16, bool closed, bool bezier) {
    const std::size_t step = points16 ? 4 : 8;
    const std::uint32_t count = r.u32(24);
    r.array(28, count, step);
    if (count == 0) return;
    const auto at = [&](std::uint32_t i) {
        return points16 ? point16(r, 28 + i * step) : point(r, 28 + i * step);
    };
    Path p(at(0));
    if (bezier) {
        // One start point, then three points for each curve: 7 points make two curves, 6 make one
        // and the last two are ignored. Written as i + 2 < count because count - 2 would wrap for
        // a single point.
        for (std::uint32_t i = 1; i + 2 < count; i += 3) p.cubic_to(at(i), at(i + 1), at(i + 2));
    } else {
        for (std::uint32_t i = 1; i < count; ++i) p.line_to(at(i));
    }
    if (closed) p.close();
    // Closed shapes are filled as well as stroked, open ones only stroked.
    draw(p, closed);
}

void Player::poly_to(const Record& r, bool points16, bool bezier) {
    const std::size_t step = points16 ? 4 : 8;
    const std::uint32_t count = r.u32(24);
    r.array(28, count, step);
    const auto at = [&](std::uint32_t i) {
        return points16 ? point16(r, 28 + i * step) : point(r, 28 + i * step);
    };
    if (!bezier) {
        for (std::uint32_t i = 0; i < count; ++i) line_to(at(i));
        return;
    }
    const Affine t = to_device();
    Path p(m_dc.position);
    // Unlike in poly, the curve starts at the current position, so the record's points are control
    // and end points from index 0 on.
    for (std::uint32_t i = 0; i + 2 < count; i += 3) {
        p.cubic_to(at(i), at(i + 1), at(i + 2));
        m_dc.position = at(i + 2);
    }
    if (m_in_path) {
        // The loop has already moved m_dc.position to the end of the curves, so the start must
        // come from the path itself.
        if (!m_figure_open) m_path.move_to(t.map(p.first_point()));
        m_path.connect_path(p.mapped(t));
        m_figure_open = true;
    } else {
        draw(p, false);
    }
}

void Player::poly_poly(const Record& r, bool points16, bool closed) {
    const std::size_t step = points16 ? 4 : 8;
    const std::uint32_t polygons = r.u32(24);
    const std::uint32_t total = r.u32(28);
    r.array(32, polygons, 4);
    // The points of all figures follow the table of counts: with 2 figures they begin at 32 + 2 *
    // 4 = 40.
    const std::size_t points_at = 32 + std::size_t(polygons) * 4;
    r.array(points_at, total, step);
    Path p;
    std::uint64_t next = 0;
    for (std::uint32_t k = 0; k < polygons; ++k) {
        const std::uint32_t count = r.u32(32 + k * 4);
        // The counts must not claim more points than the record's total. next has 64 bits, so the
        // sum can't wrap and slip past the test.
        if (next + count > total) fail();
        for (std::uint32_t i = 0; i < count; ++i, ++next) {
            const std::size_t at = points_at + next * step;
            const Point pt = points16 ? point16(r, at) : point(r, at);
            i == 0 ? p.move_to(pt) : p.line_to(pt);
        }
        if (closed && count > 0) p.close();
    }
    // All figures go out as one path, so the fill rule works across them and an inner polygon can
    // cut a hole.
    draw(p, closed);
}

Path Player::arc_path(const Rect& box, Point start, Point end, int kind) const {
    // GDI gives the ends as points on rays from the centre; paths take angles in degrees,
    // counter-clockwise as seen on screen.
    const Point c = box.center();
    const auto angle = [&](Point p) {
        // Multiplying by the opposite side of the box undoes the ellipse's stretch, and the minus
        // turns y upwards. In a box of 200 x 100, a point 100 right of and 50 above the centre
        // gives atan2(10000, 10000), 45 degrees.
        return std::atan2(-(p.y - c.y) * box.width, (p.x - c.x) * box.height) * 180 /
               std::numbers::pi;
    };
    const double a0 = angle(start);
    double sweep = angle(end) - a0;
    // Brings the sweep to the drawing direction: from 90 to 0 degrees is -90 clockwise, but 270
    // the other way. Equal ends give a full turn, not an empty arc.
    if (m_dc.clockwise) {
        if (sweep >= 0) sweep -= 360;
    } else if (sweep <= 0) {
        sweep += 360;
    }
    Path p;
    if (kind == 2) {
        // Starting at the centre makes arc_to draw the first radius; closing the figure adds the
        // second.
        p.move_to(c);
        p.arc_to(box, a0, sweep);
    } else {
        p.arc_move_to(box, a0);
        p.arc_to(box, a0, sweep);
    }
    if (kind == 1 || kind == 2) p.close();
    return p;
}

// kind: 0 arc, 1 chord, 2 pie, 3 arc drawn on from the current position.
void Player::arc(const Record& r, int kind) {
    const Path p = arc_path(box(r, 8), point(r, 24), point(r, 32), kind);
    if (kind != 3) return draw(p, kind != 0);
    if (p.empty()) return;
    // Joins the current position to the arc's start. In a bracket this also opens a figure if none
    // is open, which connect_path then continues.
    line_to(p.first_point());
    if (m_in_path) {
        m_path.connect_path(p.mapped(to_device()));
        m_figure_open = true;
    } else {
        draw(p, false);
    }
    // Set last, because line_to has left the position at the arc's start.
    m_dc.position = p.current_point();
}

} // namespace media::emf
