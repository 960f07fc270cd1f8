// The desktop's drawing surface: QPainter on a premultiplied QImage, antialiased, the clip kept
// as a QPainterPath so that every region operation is exact.
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <optional>

#include "media/surface.hpp"

namespace media::paint {
namespace {

QColor qt(Color c) {
    return QColor(c.r, c.g, c.b, c.a);
}

// Qt computes x as m11 * x + m21 * y + dx: with m11 = 2, m21 = 0 and dx = 5, x = 3 lands at 11.
QTransform qt(const Affine& t) {
    return QTransform(t.m11, t.m12, t.m21, t.m22, t.dx, t.dy);
}

QPainterPath qt(const Path& path) {
    QPainterPath out;
    for (const Path::Element& e : path.elements()) {
        switch (e.kind) {
        case Path::Kind::Move:
            out.moveTo(e.p[0].x, e.p[0].y);
            break;
        case Path::Kind::Line:
            out.lineTo(e.p[0].x, e.p[0].y);
            break;
        case Path::Kind::Cubic:
            out.cubicTo(e.p[0].x, e.p[0].y, e.p[1].x, e.p[1].y, e.p[2].x, e.p[2].y);
            break;
        case Path::Kind::Close:
            out.closeSubpath();
            break;
        }
    }
    // Where two loops wound the same way overlap, winding fills the overlap and odd-even leaves a
    // hole.
    out.setFillRule(path.fill_rule == FillRule::Winding ? Qt::WindingFill : Qt::OddEvenFill);
    return out;
}

// Copies the pixels, so the result does not depend on the lifetime of image. The source offset
// counts pixels but the copy length counts bytes: at width 10, row 2 starts at pixel 20 and takes
// 40 bytes.
QImage qt(const Image& image) {
    QImage out(image.width, image.height, QImage::Format_ARGB32);
    if (out.isNull()) return out;
    for (int y = 0; y < image.height; ++y)
        std::memcpy(out.scanLine(y), image.pixels.data() + std::size_t(y) * image.width,
                    std::size_t(image.width) * 4);
    return out;
}

Image ours(const QImage& image) {
    if (image.isNull()) return {};
    // For the premultiplied m_image this also divides the alpha out again: red 10 at alpha 51
    // becomes 10 * 255 / 51 = 50.
    const QImage straight = image.convertToFormat(QImage::Format_ARGB32);
    Image out(straight.width(), straight.height());
    for (int y = 0; y < straight.height(); ++y)
        std::memcpy(out.pixels.data() + std::size_t(y) * out.width, straight.constScanLine(y),
                    std::size_t(out.width) * 4);
    return out;
}

QBrush qt(const Brush& brush) {
    static constexpr Qt::BrushStyle hatches[] = {Qt::HorPattern,   Qt::VerPattern,
                                                 Qt::BDiagPattern, Qt::FDiagPattern,
                                                 Qt::CrossPattern, Qt::DiagCrossPattern};
    switch (brush.kind) {
    case Brush::Kind::Hatch:
        // The clamp keeps the index inside the table: 9 becomes 5 and -1 becomes 0.
        return QBrush(qt(brush.color), hatches[std::clamp(brush.hatch, 0, 5)]);
    case Brush::Kind::Pattern:
        if (brush.pattern && !brush.pattern->null()) return QBrush(qt(*brush.pattern));
        return QBrush(Qt::gray);
    default:
        return QBrush(qt(brush.color));
    }
}

QPen qt(const Pen& pen) {
    // These tables are indexed by the enums' integer values, so their order must follow the enum
    // declarations, and a new enumerator needs an entry here.
    static constexpr Qt::PenStyle dashes[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine,
                                              Qt::DashDotLine, Qt::DashDotDotLine};
    static constexpr Qt::PenCapStyle caps[] = {Qt::RoundCap, Qt::SquareCap, Qt::FlatCap};
    static constexpr Qt::PenJoinStyle joins[] = {Qt::RoundJoin, Qt::BevelJoin, Qt::MiterJoin};
    QPen out(qt(pen.color), 0);
    out.setStyle(dashes[int(pen.dash)]);
    out.setCapStyle(caps[int(pen.cap)]);
    out.setJoinStyle(joins[int(pen.join)]);
    out.setWidthF(pen.width);
    // A cosmetic pen ignores the painter's transform, so its width stays in device pixels.
    out.setCosmetic(true);
    return out;
}

QFont qt(const FontRequest& request) {
    QFont font(QString::fromStdU16String(request.family));
    // Qt does not accept a pixel size of zero or less, so such requests become 1.
    font.setPixelSize(std::max(request.pixel_size, 1));
    font.setWeight(QFont::Weight(std::clamp(request.weight, 100, 900)));
    font.setItalic(request.italic);
    font.setUnderline(request.underline);
    font.setStrikeOut(request.strike_out);
    return font;
}

// The constructor allocates the pixels, begin() opens the painter and image() closes it for good.
// Between calls the painter has no transform, and m_clip holds the same clip as the painter.
class QtSurface final : public Surface {
public:
    QtSurface(int width, int height)
        : m_image(width, height, QImage::Format_ARGB32_Premultiplied) {}
    bool valid() const { return !m_image.isNull(); }

    void begin() {
        // A new QImage has uninitialised pixels, so they are cleared before painting starts.
        m_image.fill(Qt::transparent);
        m_painter.begin(&m_image);
        m_painter.setRenderHint(QPainter::Antialiasing);
    }

    int width() const override { return m_image.width(); }
    int height() const override { return m_image.height(); }

    void fill(const Path& device, const Brush& brush) override {
        m_painter.fillPath(qt(device), qt(brush));
    }

    void stroke(const Path& device, const Pen& pen) override {
        m_painter.strokePath(qt(device), qt(pen));
    }

    void clip(ClipOp op, const Path& device) override {
        QPainterPath everything;
        everything.addRect(QRectF(QPointF(0, 0), QSizeF(m_image.size())));
        // With no clip stored, the whole surface is the starting region. On a 100 x 100 surface, a
        // first Subtract of the columns 0 to 40 therefore leaves 40 to 100.
        const QPainterPath current = m_clip.value_or(everything);
        const QPainterPath path = qt(device);
        switch (op) {
        case ClipOp::Intersect:
            set_clip(current.intersected(path));
            break;
        case ClipOp::Unite:
            set_clip(current.united(path));
            break;
        case ClipOp::Xor:
            // Union minus intersection: spans 0 to 10 and 6 to 16 give 0 to 16 without 6 to 10, so
            // 0 to 6 and 10 to 16 remain.
            set_clip(current.united(path).subtracted(current.intersected(path)));
            break;
        case ClipOp::Subtract:
            set_clip(current.subtracted(path));
            break;
        case ClipOp::Replace:
            set_clip(path);
            break;
        }
    }

    void reset_clip() override {
        m_clip.reset();
        m_painter.setClipping(false);
    }

    std::shared_ptr<const void> save_clip() override {
        // Copying the whole optional also records the state without a clip. restore_clip casts the
        // pointer back to exactly this type, so the two must change together, and it needs a
        // pointer made here.
        return std::make_shared<const std::optional<QPainterPath>>(m_clip);
    }

    void restore_clip(const std::shared_ptr<const void>& saved) override {
        const auto& clip = *static_cast<const std::optional<QPainterPath>*>(saved.get());
        if (clip)
            set_clip(*clip);
        else
            reset_clip();
    }

    void draw_image(const Image& image, const Rect& source, const Affine& to_device, bool smooth,
                    Blend blend) override {
        static constexpr QPainter::CompositionMode modes[] = {
            QPainter::CompositionMode_SourceOver, QPainter::CompositionMode_Multiply,
            QPainter::CompositionMode_Lighten, QPainter::CompositionMode_Difference};
        m_painter.save();
        m_painter.setTransform(qt(to_device));
        m_painter.setCompositionMode(modes[int(blend)]);
        m_painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
        // The target has the source's size, so scaling comes from the transform alone: a 30 x 40
        // source under a scale of 2 covers 60 x 80 pixels.
        m_painter.drawImage(QRectF(0, 0, source.width, source.height), qt(image),
                            QRectF(source.x, source.y, source.width, source.height));
        m_painter.restore();
    }

    FontMetrics metrics(const FontRequest& font) override {
        const QFontMetricsF m(qt(font));
        return {m.ascent(), m.descent(), m.height()};
    }

    double advance(const FontRequest& font, std::u16string_view text) override {
        return QFontMetricsF(qt(font)).horizontalAdvance(
            QString::fromUtf16(text.data(), qsizetype(text.size())));
    }

    void draw_text(const TextRun& run) override {
        m_painter.save();
        const QTransform placement = qt(run.placement);
        m_painter.setTransform(placement);
        // setClipPath reads its path under the current transform, but run.clip is in device
        // pixels, so it goes through the inverse first. With a placement that shifts x by 100, 130
        // becomes 30 and lands at 130 again. The restore at the end drops this extra clip, so
        // m_clip stays correct.
        if (run.clip)
            m_painter.setClipPath(placement.inverted().map(qt(*run.clip)), Qt::IntersectClip);
        if (run.background) {
            const Rect& r = run.cell;
            m_painter.fillRect(QRectF(r.x, r.y, r.width, r.height), qt(*run.background));
        }
        m_painter.setFont(qt(run.font));
        m_painter.setPen(qt(run.color));
        for (const TextRun::Piece& piece : run.pieces)
            m_painter.drawText(QPointF(piece.at.x, piece.at.y),
                               QString::fromStdU16String(piece.text));
        m_painter.restore();
    }

    Image decode_compressed(std::span<const unsigned char> bytes) override {
        QImage image;
        image.loadFromData(bytes.data(), int(bytes.size()));
        return ours(image);
    }

    Image image() override {
        // Ending the painter finishes its work on the image before the pixels are read. Nothing
        // begins it again, so all drawing must come before the first call.
        if (m_painter.isActive()) m_painter.end();
        return ours(m_image);
    }

private:
    void set_clip(QPainterPath clip) {
        // Needs the painter without a transform, which holds because draw_image and draw_text
        // restore theirs. The painter gets the path before the move empties it.
        m_painter.setClipPath(clip);
        m_clip = std::move(clip);
    }

    // Declared before m_painter so that it is destroyed after it: a painter must not outlive the
    // image it paints on.
    QImage m_image;
    QPainter m_painter;
    std::optional<QPainterPath> m_clip; // device pixels; none: everything
};

} // namespace

std::unique_ptr<Surface> make_surface(int width, int height) {
    auto surface = std::make_unique<QtSurface>(width, height);
    // Checked before begin(), since a painter cannot open on a null image.
    if (!surface->valid()) return nullptr;
    surface->begin();
    return surface;
}

} // namespace media::paint
