// The metafile player's own geometry (paths, arcs, transforms) and what it asks of a surface,
// seen through a surface that only records the calls.
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <uemf.h>

#include "media/emf_player.hpp"
#include "media/emf_writer.hpp"

namespace {

using media::paint::Affine;
using media::paint::ClipOp;
using media::paint::Path;
using media::paint::Point;
using media::paint::Rect;

Point on_cubic(Point a, Point b, Point c, Point d, double t) {
    const double u = 1 - t;
    const auto mix = [&](double p, double q, double r, double s) {
        return u * u * u * p + 3 * u * u * t * q + 3 * u * t * t * r + t * t * t * s;
    };
    return {mix(a.x, b.x, c.x, d.x), mix(a.y, b.y, c.y, d.y)};
}

// How far, as a share of the radius, the curves of a path stray from the ellipse inside box.
double worst_stray(const Path& path, const Rect& box) {
    const Point c = box.center();
    double worst = 0;
    Point from;
    for (const Path::Element& e : path.elements()) {
        if (e.kind == Path::Kind::Cubic) {
            for (double t = 0; t <= 1; t += 0.125) {
                const Point p = on_cubic(from, e.p[0], e.p[1], e.p[2], t);
                const double r =
                    std::hypot((p.x - c.x) / (box.width / 2), (p.y - c.y) / (box.height / 2));
                worst = std::max(worst, std::abs(r - 1));
            }
        }
        if (e.kind != Path::Kind::Close) from = e.kind == Path::Kind::Cubic ? e.p[2] : e.p[0];
    }
    return worst;
}

TEST(PaintPath, ArcsStayOnTheirEllipseAndEndWhereTheAngleSays) {
    struct Case {
        double start, sweep;
    };
    const Rect box{10, 20, 300, 120};
    for (const Case& c :
         {Case{0, 90}, Case{30, 200}, Case{350, -270}, Case{45, 360}, Case{0, -360}, Case{10, 5}}) {
        Path p;
        p.arc_move_to(box, c.start);
        p.arc_to(box, c.start, c.sweep);
        EXPECT_LT(worst_stray(p, box), 3e-4) << c.start << " " << c.sweep;
        const double end = (c.start + c.sweep) * std::numbers::pi / 180;
        EXPECT_NEAR(p.current_point().x, box.center().x + 150 * std::cos(end), 1e-9);
        EXPECT_NEAR(p.current_point().y, box.center().y - 60 * std::sin(end), 1e-9);
        EXPECT_EQ(p.elements().front().kind, Path::Kind::Move) << "no line from the origin";
    }
    Path ellipse;
    ellipse.add_ellipse(box);
    EXPECT_LT(worst_stray(ellipse, box), 3e-4);
    // Clockwise on screen, as rectangles run, so that a winding fill of both adds up.
    EXPECT_GT(ellipse.elements()[1].p[2].y, box.center().y);
}

TEST(PaintPath, FiguresBeginWhereThePenStands) {
    Path p;
    p.line_to({5, 5}); // nothing begun: from the origin
    EXPECT_EQ(p.elements().front().p[0], (Point{0, 0}));
    p.move_to({1, 1});
    p.move_to({2, 2}); // a move after a move only shifts the figure's start
    p.line_to({3, 2});
    p.line_to({3, 3});
    p.close();
    p.line_to({9, 9}); // after a close: from the figure's start
    const auto& e = p.elements();
    ASSERT_EQ(e.size(), 8u);
    EXPECT_EQ(e[2].kind, Path::Kind::Move);
    EXPECT_EQ(e[2].p[0], (Point{2, 2}));
    EXPECT_EQ(e[5].kind, Path::Kind::Close);
    EXPECT_EQ(e[6].kind, Path::Kind::Move);
    EXPECT_EQ(e[6].p[0], (Point{2, 2}));

    Path joined(Point{0, 0});
    joined.line_to({1, 0});
    Path more(Point{4, 0});
    more.line_to({4, 4});
    joined.connect_path(more); // joined by a line, not a new figure
    EXPECT_EQ(joined.elements()[2].kind, Path::Kind::Line);
    EXPECT_EQ(joined.elements()[2].p[0], (Point{4, 0}));

    Path rounded;
    rounded.add_rounded_rect({0, 0, 10, 40}, 20, 4); // corners wider than half the side
    for (const auto& el : rounded.elements())
        for (int i = 0; i < (el.kind == Path::Kind::Cubic ? 3 : 1); ++i)
            EXPECT_TRUE(el.p[i].x >= -1e-9 && el.p[i].x <= 10 + 1e-9) << el.p[i].x;
}

TEST(PaintAffine, AppliesTheLeftFactorFirst) {
    const Affine t = Affine::translation(10, 0) * Affine::scaling(2, 3);
    EXPECT_EQ(t.map({1, 1}), (Point{22, 3}));
    const Affine back = t.inverted();
    const Point p = back.map(t.map({7, -4}));
    EXPECT_NEAR(p.x, 7, 1e-12);
    EXPECT_NEAR(p.y, -4, 1e-12);
    EXPECT_EQ(Affine::rotation(90).map({1, 0}), (Point{0, 1})); // exact: clockwise on screen
    EXPECT_FALSE(Affine::scaling(1, 0).invertible());
}

// A surface that draws nothing and remembers the clip steps it was given since the last reset.
class RecordingSurface final : public media::paint::Surface {
public:
    int width() const override { return 100; }
    int height() const override { return 100; }
    void fill(const Path&, const media::paint::Brush&) override { fills.push_back(clip_ops); }
    void stroke(const Path&, const media::paint::Pen&) override {}
    void clip(ClipOp op, const Path&) override { clip_ops.push_back(op); }
    void reset_clip() override {
        clip_ops.clear();
        ++resets;
    }
    void draw_image(const media::paint::Image&, const Rect&, const Affine&, bool,
                    media::paint::Blend) override {}
    media::paint::FontMetrics metrics(const media::paint::FontRequest&) override { return {}; }
    double advance(const media::paint::FontRequest&, std::u16string_view) override { return 0; }
    void draw_text(const media::paint::TextRun&) override {}
    media::paint::Image decode_compressed(std::span<const unsigned char>) override { return {}; }
    media::paint::Image image() override { return {}; }
    std::shared_ptr<const void> save_clip() override {
        return keeps_copies ? std::make_shared<const std::vector<ClipOp>>(clip_ops) : nullptr;
    }
    void restore_clip(const std::shared_ptr<const void>& saved) override {
        clip_ops = *static_cast<const std::vector<ClipOp>*>(saved.get());
    }

    bool keeps_copies = false; // else the player gives the steps again
    std::vector<ClipOp> clip_ops;
    std::vector<std::vector<ClipOp>> fills; // the clip steps in force at each fill
    int resets = 0;
};

// A 100 x 100 EMF of the records written by body, with its header and end.
std::string emf_of(void (*body)(media::emf::Writer&)) {
    media::emf::Writer w;
    w.record(U_EMR_HEADER, {0, 0, 99, 99, 0, 0, 2646, 2646, 0x464D4520, 0x10000,
                            0, 0, 0,  0,  0, 0, 960,  960,  254,        254});
    body(w);
    w.record(U_EMR_EOF, {0, 16, 20});
    const std::uint32_t count = w.count();
    std::string bytes = w.take();
    const auto patch = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes[at + i] = char(v >> (8 * i));
    };
    patch(48, std::uint32_t(bytes.size()));
    patch(52, count);
    patch(56, 2);
    return bytes;
}

TEST(PlayerSurface, RestoreDcRemakesTheSavedClipOnTheSurface) {
    const std::string bytes = emf_of([](media::emf::Writer& w) {
        w.record(U_EMR_INTERSECTCLIPRECT, {10, 10, 90, 90});
        w.record(U_EMR_SAVEDC, {});
        w.record(U_EMR_EXCLUDECLIPRECT, {40, 40, 60, 60});
        w.record(U_EMR_RECTANGLE, {0, 0, 100, 100});
        w.record(U_EMR_RESTOREDC, {-1});
        w.record(U_EMR_RECTANGLE, {0, 0, 100, 100});
        w.record(U_EMR_SAVEDC, {});
        w.record(U_EMR_RESTOREDC, {-1});                   // the same clip: nothing to remake
        w.record(U_EMR_EXTSELECTCLIPRGN, {0, U_RGN_COPY}); // none at all
        w.record(U_EMR_RECTANGLE, {0, 0, 100, 100});
    });
    const media::emf::Metafile metafile(bytes);
    for (const bool keeps_copies : {false, true}) {
        RecordingSurface surface;
        surface.keeps_copies = keeps_copies;
        media::emf::Player(metafile, surface, Affine{}, false).play();
        using V = std::vector<ClipOp>;
        ASSERT_EQ(surface.fills.size(), 3u);
        EXPECT_EQ(surface.fills[0], (V{ClipOp::Intersect, ClipOp::Subtract}));
        EXPECT_EQ(surface.fills[1], (V{ClipOp::Intersect})) << keeps_copies;
        EXPECT_EQ(surface.fills[2], V{});
        EXPECT_EQ(surface.resets, keeps_copies ? 1 : 2);
    }
}

} // namespace
