/*
 * Does the arithmetic for rectangles and affine transforms and builds paths as one flat list of
 * elements. Whole shapes, arcs and elements copied from another path all go through move_to,
 * line_to, cubic_to and close, which alone append to the list and keep the pen position, figure
 * start and open flag in step with it. That pen state decides whether a Move is added, overwritten
 * or supplied, so the order of calls shapes the result.
 */
#include "media/paint.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace media::paint {
namespace {

constexpr double kDegrees = std::numbers::pi / 180;

// The point at angle degrees on the ellipse inside box (counter-clockwise on screen).
Point on_ellipse(const Rect& box, double degrees) {
    const double a = degrees * kDegrees;
    const Point c = box.center();
    // Sine is subtracted because y grows down: 90 degrees lands on the top edge of the box.
    return {c.x + box.width / 2 * std::cos(a), c.y - box.height / 2 * std::sin(a)};
}

} // namespace

Rect Rect::normalized() const {
    Rect r = *this;
    // The origin moves before the sign flips: x 10, width -4 becomes x 6, width 4.
    if (r.width < 0) r.x += r.width, r.width = -r.width;
    if (r.height < 0) r.y += r.height, r.height = -r.height;
    return r;
}

Affine Affine::rotation(double degrees) {
    // Quarter turns exactly, so that upright text stays on whole pixels.
    double s, c;
    if (degrees == 90 || degrees == -270) {
        s = 1, c = 0;
    } else if (degrees == 180 || degrees == -180) {
        s = 0, c = -1;
    } else if (degrees == 270 || degrees == -90) {
        s = -1, c = 0;
    } else {
        s = std::sin(degrees * kDegrees), c = std::cos(degrees * kDegrees);
    }
    // At 90 degrees (1, 0) maps to (0, 1), which is downward and so clockwise on screen.
    return {c, s, -s, c, 0, 0};
}

Rect Affine::map_bounds(const Rect& r) const {
    const Point corners[] = {map({r.x, r.y}), map({r.x + r.width, r.y}), map({r.x, r.y + r.height}),
                             map({r.x + r.width, r.y + r.height})};
    double left = corners[0].x, right = left, top = corners[0].y, bottom = top;
    for (const Point& p : corners) {
        left = std::min(left, p.x), right = std::max(right, p.x);
        top = std::min(top, p.y), bottom = std::max(bottom, p.y);
    }
    return {left, top, right - left, bottom - top};
}

bool Affine::invertible() const {
    // A NaN determinant fails this comparison too, so it counts as not invertible.
    return std::abs(determinant()) > 1e-12;
}

bool Affine::finite() const {
    return std::isfinite(m11) && std::isfinite(m12) && std::isfinite(m21) && std::isfinite(m22) &&
           std::isfinite(dx) && std::isfinite(dy);
}

Affine Affine::inverted() const {
    const double d = determinant();
    // A near-singular matrix yields the identity, so a caller that must tell the difference has to
    // ask invertible() first.
    if (std::abs(d) <= 1e-12) return {};
    return {
        m22 / d, -m12 / d, -m21 / d, m11 / d, (m21 * dy - m22 * dx) / d, (m12 * dx - m11 * dy) / d};
}

Affine operator*(const Affine& a, const Affine& b) {
    // The offset of a passes through b: translation(5, 0) * scaling(2, 2) has dx 10, the reverse
    // order dx 5.
    return {a.m11 * b.m11 + a.m12 * b.m21,      a.m11 * b.m12 + a.m12 * b.m22,
            a.m21 * b.m11 + a.m22 * b.m21,      a.m21 * b.m12 + a.m22 * b.m22,
            a.dx * b.m11 + a.dy * b.m21 + b.dx, a.dx * b.m12 + a.dy * b.m22 + b.dy};
}

void Path::move_to(Point p) {
    // A move right after a move only shifts where the coming figure starts.
    if (m_figure_open && m_figure_elements == 1)
        m_elements.back().p[0] = p;
    else
        m_elements.push_back({Kind::Move, {p}});
    m_current = m_figure_start = p;
    m_figure_open = true;
    m_figure_elements = 1;
}

// A line or curve with no figure begun starts one where the pen stands: at the origin of an
// empty path, at the start of a figure just closed.
void Path::ensure_figure() {
    if (!m_figure_open) move_to(m_current);
}

void Path::line_to(Point p) {
    ensure_figure();
    m_elements.push_back({Kind::Line, {p}});
    m_current = p;
    ++m_figure_elements;
}

void Path::cubic_to(Point c1, Point c2, Point end) {
    ensure_figure();
    m_elements.push_back({Kind::Cubic, {c1, c2, end}});
    m_current = end;
    ++m_figure_elements;
}

void Path::close() {
    // A figure holding just its move stays open, so the next move_to can still overwrite it.
    if (!m_figure_open || m_figure_elements < 2) return;
    m_elements.push_back({Kind::Close, {m_figure_start}});
    m_current = m_figure_start;
    m_figure_open = false;
}

void Path::arc_to(const Rect& box, double start, double sweep) {
    const Point from = on_ellipse(box, start);
    if (m_elements.empty())
        move_to(from);
    else if (!(m_figure_open && m_current == from))
        line_to(from);
    if (sweep == 0 || !std::isfinite(sweep)) return;
    // Pieces of at most a quarter turn, each a cubic whose handles are k times the radius long.
    const int pieces = int(std::ceil(std::min(std::abs(sweep), 360.0 * 4) / 90 - 1e-9));
    const double step = sweep / std::max(pieces, 1);
    // k carries the sign of step, so the same handle formulas serve both directions; for a 90
    // degree step it is about 0.5523.
    const double k = 4.0 / 3 * std::tan(step * kDegrees / 4);
    const double rx = box.width / 2, ry = box.height / 2;
    const Point c = box.center();
    double a = start * kDegrees;
    for (int i = 0; i < std::max(pieces, 1); ++i) {
        const double b = a + step * kDegrees;
        const Point p0{c.x + rx * std::cos(a), c.y - ry * std::sin(a)};
        const Point p3{c.x + rx * std::cos(b), c.y - ry * std::sin(b)};
        // Handles lie along the ellipse's tangents. With radius 10 around the origin, 0 to 90
        // degrees runs from (10, 0) through (10, -5.52) and (5.52, -10) to (0, -10).
        const Point c1{p0.x - k * rx * std::sin(a), p0.y - k * ry * std::cos(a)};
        const Point c2{p3.x + k * rx * std::sin(b), p3.y + k * ry * std::cos(b)};
        cubic_to(c1, c2, p3);
        a = b;
    }
}

void Path::arc_move_to(const Rect& box, double angle) {
    move_to(on_ellipse(box, angle));
}

void Path::add_rect(const Rect& r) {
    move_to({r.x, r.y});
    line_to({r.x + r.width, r.y});
    line_to({r.x + r.width, r.y + r.height});
    line_to({r.x, r.y + r.height});
    close();
}

void Path::add_ellipse(const Rect& r) {
    move_to(on_ellipse(r, 0));
    // The negative sweep runs clockwise, like add_rect with positive sizes, which matters under
    // the Winding rule.
    arc_to(r, 0, -360);
    close();
}

// Corners of radius rx, ry (halved where they would overlap), drawn clockwise from the top left.
void Path::add_rounded_rect(const Rect& r, double rx, double ry) {
    const Rect n = r.normalized();
    if (rx <= 0 || ry <= 0) return add_rect(n);
    // These are full corner boxes, twice the radius: rx 30 in a width of 40 gives w 40, a radius
    // of 20.
    const double w = std::min(2 * rx, n.width), h = std::min(2 * ry, n.height);
    const double x = n.x, y = n.y, right = n.x + n.width, bottom = n.y + n.height;
    arc_move_to({x, y, w, h}, 180);
    // Each arc_to first draws a line from the previous corner's end, which forms the straight
    // sides; close() adds the left one.
    arc_to({x, y, w, h}, 180, -90);
    arc_to({right - w, y, w, h}, 90, -90);
    arc_to({right - w, bottom - h, w, h}, 0, -90);
    arc_to({x, bottom - h, w, h}, 270, -90);
    close();
}

void Path::append(const Element& e) {
    switch (e.kind) {
    case Kind::Move:
        // Every figure of the other path stays a figure of its own.
        m_figure_open = false;
        // With the open flag cleared, move_to appends a new Move instead of overwriting a pending
        // one.
        move_to(e.p[0]);
        break;
    case Kind::Line:
        line_to(e.p[0]);
        break;
    case Kind::Cubic:
        cubic_to(e.p[0], e.p[1], e.p[2]);
        break;
    case Kind::Close:
        close();
        break;
    }
}

void Path::add_path(const Path& other) {
    // other must not be this path, since append grows the list being walked. Its fill_rule is not
    // taken over.
    for (const Element& e : other.m_elements) append(e);
}

void Path::connect_path(const Path& other) {
    for (std::size_t i = 0; i < other.m_elements.size(); ++i) {
        const Element& e = other.m_elements[i];
        if (i == 0 && e.kind == Kind::Move) {
            // On an empty path the joining line starts at the origin, because line_to supplies a
            // Move at the pen position.
            if (!(m_figure_open && m_current == e.p[0])) line_to(e.p[0]);
            continue;
        }
        append(e);
    }
}

Path Path::mapped(const Affine& t) const {
    Path out = *this;
    for (Element& e : out.m_elements)
        for (Point& p : e.p) p = t.map(p);
    // The pen state is mapped too, so drawing can continue on the copy from the right place.
    out.m_current = t.map(m_current);
    out.m_figure_start = t.map(m_figure_start);
    return out;
}

} // namespace media::paint
