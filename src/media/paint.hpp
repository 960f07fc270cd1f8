#pragma once
// The small geometry and paint vocabulary that the metafile player draws with. It knows no
// drawing library: a Surface (surface.hpp) turns these into real pixels, with QPainter on the
// desktop and a canvas in the browser. Paths hold only moves, lines, cubic curves and closes;
// arcs and ellipses become cubic curves here, so that both surfaces draw the same curves.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace media::paint {

struct Point {
    double x = 0, y = 0;
    friend Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
    friend bool operator==(Point, Point) = default;
};

// A rectangle; width and height may be negative until normalized().
struct Rect {
    double x = 0, y = 0, width = 0, height = 0;
    static Rect from_corners(Point a, Point b) { return {a.x, a.y, b.x - a.x, b.y - a.y}; }
    Rect normalized() const;
    bool empty() const { return !(width > 0) || !(height > 0); }
    Point center() const { return {x + width / 2, y + height / 2}; }
};

// x' = m11 x + m21 y + dx, y' = m12 x + m22 y + dy. a * b applies a first, then b.
struct Affine {
    double m11 = 1, m12 = 0, m21 = 0, m22 = 1, dx = 0, dy = 0;
    static Affine translation(double x, double y) { return {1, 0, 0, 1, x, y}; }
    static Affine scaling(double x, double y) { return {x, 0, 0, y, 0, 0}; }
    static Affine rotation(double degrees); // clockwise on screen, where y grows down
    Point map(Point p) const { return {m11 * p.x + m21 * p.y + dx, m12 * p.x + m22 * p.y + dy}; }
    Rect map_bounds(const Rect& r) const; // the box around the mapped corners
    double determinant() const { return m11 * m22 - m12 * m21; }
    bool invertible() const;
    bool finite() const;
    Affine inverted() const;
    friend Affine operator*(const Affine& a, const Affine& b);
};

enum class FillRule { OddEven, Winding };

class Path {
public:
    enum class Kind : std::uint8_t { Move, Line, Cubic, Close };
    struct Element {
        Kind kind;
        Point p[3]; // Move, Line: p[0]; Cubic: control, control, end
    };

    Path() = default;
    explicit Path(Point start) { move_to(start); }

    void move_to(Point p);
    void line_to(Point p);
    void cubic_to(Point c1, Point c2, Point end);
    void close();
    // An arc of the ellipse inside box, angles in degrees counter-clockwise from three o'clock
    // as seen on screen; joined to the current point by a line.
    void arc_to(const Rect& box, double start, double sweep);
    void arc_move_to(const Rect& box, double angle);
    void add_rect(const Rect& r);
    void add_ellipse(const Rect& r);
    void add_rounded_rect(const Rect& r, double rx, double ry);
    void add_path(const Path& other);     // other's figures as they are
    void connect_path(const Path& other); // other's first figure joined on by a line

    Path mapped(const Affine& t) const;
    bool empty() const { return m_elements.empty(); }
    const std::vector<Element>& elements() const { return m_elements; }
    Point first_point() const { return m_elements.empty() ? Point{} : m_elements.front().p[0]; }
    Point current_point() const { return m_current; }

    FillRule fill_rule = FillRule::OddEven;

private:
    void append(const Element& e); // one element of another path, its figures kept apart
    void ensure_figure();
    std::vector<Element> m_elements;
    Point m_current, m_figure_start;
    bool m_figure_open = false; // a move has been made since the last close
    std::size_t m_figure_elements = 0;
};

struct Color {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
    static constexpr Color rgb(int r, int g, int b) {
        return {std::uint8_t(r), std::uint8_t(g), std::uint8_t(b), 255};
    }
    std::uint32_t argb() const { return std::uint32_t(a) << 24 | r << 16 | g << 8 | b; }
    friend bool operator==(Color, Color) = default;
};

// Straight (not premultiplied) 0xAARRGGBB pixels, rows top to bottom.
struct Image {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
    Image() = default;
    Image(int w, int h) : width(w), height(h), pixels(std::size_t(w) * h) {}
    bool null() const { return width <= 0 || height <= 0; }
};

struct Pen {
    enum class Dash { Solid, Dash, Dot, DashDot, DashDotDot };
    enum class Cap { Round, Square, Flat };
    enum class Join { Round, Bevel, Miter };
    Color color;
    double width = 0; // device pixels; 0 draws one pixel wide
    Dash dash = Dash::Solid;
    Cap cap = Cap::Round;
    Join join = Join::Round;
};

// Hatches are 8-pixel patterns of the device, in the brush colour on a clear ground; a pattern
// brush tiles its image from the device origin.
struct Brush {
    enum class Kind { Solid, Hatch, Pattern };
    enum Hatch { Horizontal, Vertical, ForwardDiagonal, BackwardDiagonal, Cross, DiagonalCross };
    Kind kind = Kind::Solid;
    Color color;
    int hatch = Horizontal;
    std::shared_ptr<const Image> pattern;
    static Brush solid(Color c) { return {Kind::Solid, c, Horizontal, nullptr}; }
};

struct FontRequest {
    std::u16string family; // a family the surface has, already chosen for the face the file names
    int pixel_size = 12;   // the em square
    int weight = 400;      // 100..900
    bool italic = false, underline = false, strike_out = false;
};

struct FontMetrics {
    double ascent = 0, descent = 0, height = 0;
};

// How a bitmap's pixels meet those beneath.
enum class Blend { Normal, Multiply, Lighten, Difference };

} // namespace media::paint
