/*
 * Paints the bird, the help button and the two marks with QPainter, each onto a new image that is
 * returned by value. The bird exists once, as coordinates in draw_bird(); bird(), bird_icon16()
 * and mascot() differ in the scale, the BirdLook and the background they prepare for it. They call
 * start() before draw_bird(), because the scale set there applies to the shapes and the pen widths
 * alike. The icon variant turns antialiasing off and keeps to colours from icon_palette(), so that
 * its pixels can be matched to palette entries. The button and the marks are drawn directly in
 * pixel coordinates.
 */
#include "asset_pictures.hpp"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace assets {

namespace {

// The colours of one rendering of the bird. The icon uses palette colours only; the others
// use richer shades.
struct BirdLook {
    // cheek is used only when cheerful is set, so a plain look may leave it empty.
    QColor body, wing, belly, beak, feet, outline, cheek;
    // In units of the 100 x 100 box, so it shrinks and grows with the painter's scale.
    double outline_width;
    bool cheerful; // big shining eyes, open beak, rosy cheek
};

QImage blank(int width, int height, QColor fill) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised memory, so it must be filled before anything is painted
    // over it.
    image.fill(fill);
    return image;
}

QPainterPath ellipse(double cx, double cy, double rx, double ry) {
    QPainterPath path;
    path.addEllipse(QPointF(cx, cy), rx, ry);
    return path;
}

QPainterPath polygon(std::initializer_list<QPointF> points) {
    QPainterPath path;
    path.addPolygon(QPolygonF(QList<QPointF>(points)));
    // Joins the last point to the first, so the pen draws the closing edge too and callers need
    // not repeat a point.
    path.closeSubpath();
    return path;
}

// The bird in a 100 x 100 box, facing left: head at the upper left, tail to the upper right.
void draw_bird(QPainter& p, const BirdLook& look) {
    const QPen outline(look.outline, look.outline_width, Qt::SolidLine, Qt::RoundCap,
                       Qt::RoundJoin);
    // Painting runs from back to front. The legs start at y = 78, inside the body, which is
    // painted later and hides their upper ends.
    p.setPen(QPen(look.feet, look.outline_width * 1.6, Qt::SolidLine, Qt::RoundCap));
    for (double x : {46.0, 60.0}) {
        p.drawLine(QPointF(x, 78), QPointF(x - 2, 92));
        p.drawLine(QPointF(x - 2, 92), QPointF(x - 8, 94));
        p.drawLine(QPointF(x - 2, 92), QPointF(x + 3, 95));
    }

    p.setPen(outline);
    p.setBrush(look.body);
    // The two inner corners of the tail, (74, 54) and (80, 68), lie inside the body and are
    // covered by it.
    p.drawPath(polygon({{74, 54}, {97, 30}, {99, 44}, {80, 68}}));

    // Head and body are one silhouette, so the white of the face runs on into the belly.
    const QPainterPath bird = ellipse(57, 61, 31, 22).united(ellipse(37, 39, 23, 22));
    p.drawPath(bird);
    p.setPen(Qt::NoPen);
    p.setBrush(look.belly);
    // The intersection keeps the white from spilling past the silhouette: the belly ellipse
    // reaches down to y = 88, the body only to 83. It has no pen, and where it meets the edge it
    // covers the inner half of the outline.
    p.drawPath(bird.intersected(ellipse(44, 70, 29, 18).united(ellipse(31, 52, 17, 12))));

    QPainterPath wing;
    wing.moveTo(50, 55);
    // Two curves, out along the top to (89, 60) and back along the bottom to the start, so the
    // shape is closed.
    wing.cubicTo(60, 45, 82, 47, 89, 60);
    wing.cubicTo(80, 72, 60, 74, 50, 55);
    p.setPen(outline);
    p.setBrush(look.wing);
    p.drawPath(wing);

    if (look.cheerful) {
        p.setPen(outline);
        p.setBrush(look.beak);
        // The upper and lower halves of the beak are separate shapes; the gap between them makes
        // it look open.
        p.drawPath(polygon({{17, 37}, {3, 38}, {16, 43}}));
        p.drawPath(polygon({{16, 45}, {6, 48}, {18, 49}}));
        p.setPen(Qt::NoPen);
        p.setBrush(look.cheek);
        p.drawEllipse(QPointF(40, 50), 5, 3.5);
        p.setBrush(look.outline);
        p.drawEllipse(QPointF(31, 33), 8, 9);
        // The highlights must come after the dark eye, or it would cover them.
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(28.5, 29.5), 3.2, 3.2);
        p.drawEllipse(QPointF(33.5, 37.5), 1.5, 1.5);
    } else {
        p.setPen(outline);
        p.setBrush(look.beak);
        p.drawPath(polygon({{17, 36}, {2, 42}, {18, 47}}));
        p.setPen(Qt::NoPen);
        p.setBrush(look.outline);
        p.drawEllipse(QPointF(30, 34), 5, 5);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(28.5, 32.5), 1.8, 1.8);
    }
}

const BirdLook kSmooth{.body = QColor(128, 16, 32),
                       .wing = QColor(92, 8, 24),
                       .belly = Qt::white,
                       .beak = QColor(150, 150, 150),
                       .feet = QColor(120, 120, 120),
                       .outline = QColor(48, 8, 16),
                       .cheek = QColor(255, 150, 170),
                       .outline_width = 2.5,
                       .cheerful = false};

// scale() adds to the transform already set, so a translation made before this call stays in
// pixels.
void start(QPainter& p, double scale, bool antialias) {
    p.setRenderHint(QPainter::Antialiasing, antialias);
    p.scale(scale, scale);
}

} // namespace

// The order matters: a pixel in the icon file is stored as a position in this list, so maroon is 1
// and white is 15.
std::vector<QRgb> icon_palette() {
    return {qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
            qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
            qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
            qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255)};
}

QImage bird(int size) {
    QImage image = blank(size, size, Qt::transparent);
    QPainter p(&image);
    start(p, size / 100.0, true);
    BirdLook look = kSmooth;
    // A width of w units is w * size / 100 pixels. At size 16 this takes 100 / 16 = 6.25 units,
    // exactly one pixel; from size 40 up the usual 2.5 is enough.
    look.outline_width = std::max(2.5, 100.0 / size); // at least one pixel wide
    draw_bird(p, look);
    return image;
}

QImage bird_icon16() {
    QImage image = blank(32, 32, Qt::transparent);
    QPainter p(&image);
    // 0.32 fits the 100-unit box into 32 pixels, which makes the outline of 3.1 units about one
    // pixel wide.
    start(p, 0.32, false);
    // Palette colours only; the wing stands apart by its outline alone.
    const BirdLook look{.body = QColor(128, 0, 0),
                        .wing = QColor(128, 0, 0),
                        .belly = Qt::white,
                        .beak = QColor(128, 128, 128),
                        .feet = QColor(128, 128, 128),
                        .outline = Qt::black,
                        .cheek = {},
                        .outline_width = 3.1,
                        .cheerful = false};
    draw_bird(p, look);
    return image;
}

QImage mascot() {
    QImage image = blank(81, 81, Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 81);
    sky.setColorAt(0, QColor(120, 200, 255));
    sky.setColorAt(1, QColor(225, 245, 255));
    p.fillRect(image.rect(), sky);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    // White circles for clouds, in pixels. They come before the transform and the bird, so the
    // bird stands in front; parts beyond the edge, as at x = 84, are clipped.
    for (const auto& [x, y, r] : {std::tuple{8, 76, 12},
                                  {24, 80, 11},
                                  {62, 79, 13},
                                  {78, 74, 10},
                                  {70, 14, 5},
                                  {77, 13, 6},
                                  {84, 16, 5}})
        p.drawEllipse(QPointF(x, y), r, r);
    // Moves by whole pixels because the scaling comes after it. The box then covers 74 pixels,
    // from 4 to 78 across and from 6 to 80 down, inside the 81.
    p.translate(4, 6);
    start(p, 0.74, true);
    BirdLook look = kSmooth;
    look.cheerful = true;
    look.outline_width = 2.8;
    draw_bird(p, look);
    return image;
}

QImage help_button() {
    QImage image = blank(33, 33, QColor(24, 72, 200));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath mark;
    mark.moveTo(11.2, 11.5);
    // Angles are in degrees, counterclockwise from three o'clock, so the negative sweep runs
    // clockwise from 165 to -50, over the top to the lower right. arcTo also draws a line from the
    // current point to the start of the arc, which forms the short hook at the left.
    mark.arcTo(QRectF(11, 5, 11, 11), 165, -215);
    mark.quadTo(16.5, 16.5, 16.5, 20.5);
    // The wide dark stroke goes first and the narrower yellow one over it, leaving a rim of (7.0 -
    // 4.2) / 2 = 1.4 pixels. The dot's radii, 3.9 and 2.5, differ by the same amount.
    for (const auto& [colour, width] :
         {std::pair{QColor(10, 30, 110), 7.0}, std::pair{QColor(255, 220, 0), 4.2}}) {
        p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // The second pass would otherwise still have the brush of the first dot and fill the
        // inside of the curve.
        p.setBrush(Qt::NoBrush);
        p.drawPath(mark);
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawEllipse(QPointF(16.5, 26.5), width / 2 + 0.4, width / 2 + 0.4);
    }
    return image;
}

QImage maru() {
    QImage image = blank(81, 81, Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(230, 30, 40), 12));
    // The pen is centred on the radius, so the ring covers 24 to 36 pixels from the middle and
    // leaves a margin of 4.5 on each side.
    p.drawEllipse(QPointF(40.5, 40.5), 30, 30);
    return image;
}

QImage batsu() {
    QImage image = blank(81, 81, Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(30, 80, 220), 13, Qt::SolidLine, Qt::RoundCap));
    // The round caps reach 6.5 pixels past the end points, so the cross spans 10.5 to 70.5 and
    // stays centred in the 81.
    p.drawLine(QPointF(17, 17), QPointF(64, 64));
    p.drawLine(QPointF(64, 17), QPointF(17, 64));
    return image;
}

} // namespace assets
