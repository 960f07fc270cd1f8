// EMF+ records: small files of each record group written here, dual files, damaged records,
// and the real file made only of EMF+ records.
#include <QBuffer>
#include <QImage>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>

#include "emf_plus_builder.hpp"
#include "gui_environment.hpp"
#include "media/decoders.hpp"

namespace fs = std::filesystem;
using media::Picture;
using media_test::Emf;
using namespace media_test::plus;

namespace {

// Decoded pixels are 0xAARRGGBB. Colours in plain EMF records put blue and red the other way
// round.
constexpr std::uint32_t kRed = 0xFFFF0000u, kBlue = 0xFF0000FFu;

// The limits are far larger than the pictures here, so nothing is cut and stored sizes equal full
// sizes.
Picture decode(std::string_view bytes) {
    return media::decode_emf(bytes, 16384, 16384, media::MetafileText::Draw);
}

// A 60 × 40 file of EMF+ records only: the header, then the records given.
std::string emf_plus(const std::string& records) {
    // One handle is enough, as no EMF object is created. EMF+ objects have their own numbering.
    Emf e(60, 40, 1);
    comment(e, header() + records);
    return e.bytes();
}

// No bounds check: callers must keep x and y inside the stored picture.
std::uint32_t at(const Picture& p, int x, int y) {
    return p.pixels[std::size_t(y) * p.stored_width + x];
}

// Loose limits, so that smoothed edges and slight blending still count as red. A clear pixel fails
// on alpha.
bool reddish(std::uint32_t px) {
    return (px >> 24) > 128 && (px >> 16 & 0xFF) > 180 && (px >> 8 & 0xFF) < 80 && (px & 0xFF) < 80;
}

std::size_t count(const Picture& p, const std::function<bool(std::uint32_t)>& which) {
    return std::size_t(std::count_if(p.pixels.begin(), p.pixels.end(), which));
}

// The fill records take this in place of a brush number when their flags have 0x8000 set.
const std::string red = u32(kRed);
// The object numbers are shared by the tests below: pen 0, path 1, region 2, brush 3. A record
// names its object in the low byte of its flags or in its data, so the number here and the one in
// the record must agree.
const std::string red_brush = object(3, kBrush, solid_brush(kRed));
// The pen is 2 wide, one pixel to each side of the line: a line at y = 20 covers rows 19 and 20,
// so a probe at y = 20 lies fully in the ink.
const std::string red_pen = object(0, kPen, pen(2, kRed));
const std::string square_path =
    object(1, kPath, polygon_path({{10, 10}, {40, 10}, {40, 30}, {10, 30}}));
// A single node: the rectangle from (10, 10) to (30, 20).
const std::string region_rect =
    object(2, kRegion, u32(0xDBC01002) + u32(1) + u32(0x10000000) + floats({10, 10, 20, 10}));

// Two probes for each case, because one alone would pass when the whole picture is filled or when
// nothing is drawn. Both must lie inside 60 x 40.
struct Case {
    const char* what;
    std::string records;
    int in_x, in_y;   // a pixel that is drawn red
    int out_x, out_y; // one that is left clear
};

// A failed ASSERT returns from this helper only, so the caller's loop goes on with the next case;
// that is why each message carries the case's name.
void check(const Case& c) {
    Picture p;
    ASSERT_NO_THROW(p = decode(emf_plus(c.records))) << c.what;
    // Checked before the probes, which index the pixels unguarded.
    ASSERT_EQ(p.width, 60) << c.what;
    EXPECT_TRUE(reddish(at(p, c.in_x, c.in_y)))
        << c.what << ": " << std::hex << at(p, c.in_x, c.in_y);
    EXPECT_EQ(at(p, c.out_x, c.out_y) >> 24, 0u) << c.what << ": drawn outside";
}

// Flag 0x8000 puts a colour in the data, 0x4000 makes coordinates 16-bit and 0x0800 makes points
// relative, so 0xC000 is a colour with 16-bit rectangles.
TEST(EmfPlusShapes, FillsLandOnTheirPixels) {
    // The relative points are signed 7-bit steps: 0A 0A is (10, 10), 1E 00 adds (30, 0), and 62 14
    // adds (-30, 20), since 0x62 is 98 - 128. That gives the triangle (10, 10), (40, 10), (10, 30)
    // of the case before. The ellipse's clear probe (11, 11) lies in its bounding box but outside
    // the curve.
    const Case cases[] = {
        {"FillRects, a colour", record(0x400A, 0x8000, red + u32(1) + floats({10, 10, 20, 10})), 15,
         15, 5, 5},
        {"FillRects, a brush object",
         red_brush + record(0x400A, 0, u32(3) + u32(1) + floats({10, 10, 20, 10})), 15, 15, 35, 25},
        {"FillRects, 16-bit rectangles",
         record(0x400A, 0xC000, red + u32(1) + u16(10) + u16(10) + u16(20) + u16(10)), 15, 15, 5,
         5},
        {"FillEllipse", record(0x400E, 0x8000, red + floats({10, 10, 20, 20})), 20, 20, 11, 11},
        {"FillPolygon", record(0x400C, 0x8000, red + u32(3) + floats({10, 10, 40, 10, 10, 30})), 15,
         15, 35, 25},
        {"FillPolygon, relative points",
         record(0x400C, 0x8800, red + u32(3) + std::string("\x0A\x0A\x1E\x00\x62\x14", 6)), 15, 15,
         35, 25},
        {"FillPie: clockwise from three o'clock",
         record(0x4010, 0x8000, red + floats({0, 90}) + floats({0, 0, 40, 40})), 28, 28, 12, 12},
        {"FillPath", square_path + record(0x4014, 0x8001, red), 20, 20, 5, 5},
        {"FillClosedCurve",
         record(0x4016, 0x8000,
                red + f32(0.5f) + u32(4) + floats({10, 10, 40, 10, 40, 30, 10, 30})),
         25, 20, 2, 2},
        {"FillRegion", region_rect + record(0x4013, 0x8002, red), 15, 15, 35, 25},
    };
    for (const Case& c : cases) check(c);
}

TEST(EmfPlusShapes, PensDrawOutlines) {
    // For closed shapes the clear probe is in the middle, so a filled shape fails. DrawPath names
    // the path in its flags and the pen in its data. The arc sweeps 180 degrees clockwise from
    // three o'clock, through the bottom (20, 30), and leaves the top (20, 10) clear.
    const Case cases[] = {
        {"DrawRects", red_pen + record(0x400B, 0, u32(1) + floats({10, 10, 20, 10})), 10, 15, 20,
         15},
        {"DrawLines", red_pen + record(0x400D, 0, u32(2) + floats({5, 20, 50, 20})), 30, 20, 30,
         10},
        {"DrawEllipse", red_pen + record(0x400F, 0, floats({10, 10, 20, 20})), 20, 10, 20, 20},
        {"DrawArc: the lower half",
         red_pen + record(0x4012, 0, floats({0, 180}) + floats({10, 10, 20, 20})), 20, 30, 20, 10},
        {"DrawPie", red_pen + record(0x4011, 0, floats({0, 90}) + floats({10, 10, 20, 20})), 25, 20,
         15, 15},
        {"DrawBeziers",
         red_pen + record(0x4019, 0, u32(4) + floats({5, 20, 20, 20, 35, 20, 50, 20})), 30, 20, 30,
         10},
        {"DrawPath", red_pen + square_path + record(0x4015, 1, u32(0)), 25, 10, 25, 20},
        {"DrawCurve",
         red_pen +
             record(0x4018, 0, f32(0.5f) + u32(0) + u32(1) + u32(2) + floats({5, 20, 50, 20})),
         30, 20, 30, 10},
        {"DrawClosedCurve",
         red_pen + record(0x4017, 0, f32(0) + u32(4) + floats({10, 10, 40, 10, 40, 30, 10, 30})),
         25, 10, 25, 20},
    };
    for (const Case& c : cases) check(c);
}

// The square (0, 0)-(10, 10) filled red after the records given.
std::string after(const std::string& records) {
    // The square starts at the origin, so the place where it lands shows the transform in force.
    return records + record(0x400A, 0x8000, red + u32(1) + floats({0, 0, 10, 10}));
}

// A new transform applies before those already set. In the multiply case x becomes 2x + 20 and the
// square spans 20 to 40, so (35, 15) is red; the other order would give 40 to 60. In the rotation
// case the square turns from x 30..40 to x 20..30, and (35, 10), where it would lie unturned,
// stays clear. The container doubles the square onto (20, 10)-(40, 30).
TEST(EmfPlusState, TransformsMoveDrawing) {
    const Case cases[] = {
        {"TranslateWorldTransform", after(record(0x402D, 0, floats({20, 10}))), 25, 15, 5, 5},
        {"ScaleWorldTransform", after(record(0x402E, 0, floats({3, 2}))), 25, 15, 35, 25},
        {"RotateWorldTransform: clockwise",
         after(record(0x402D, 0, floats({30, 5})) + record(0x402F, 0, f32(90))), 25, 10, 35, 10},
        {"SetWorldTransform", after(record(0x402A, 0, floats({1, 0, 0, 1, 40, 20}))), 45, 25, 5, 5},
        {"MultiplyWorldTransform",
         after(record(0x402D, 0, floats({20, 0})) + record(0x402C, 0, floats({2, 0, 0, 2, 0, 0}))),
         35, 15, 5, 5},
        {"ResetWorldTransform", after(record(0x402D, 0, floats({20, 10})) + record(0x402B, 0, "")),
         5, 5, 25, 15},
        {"Save and Restore",
         after(record(0x4025, 0, u32(7)) + record(0x402D, 0, floats({20, 10})) +
               record(0x4026, 0, u32(7))),
         5, 5, 25, 15},
        {"BeginContainerNoParams and EndContainer",
         after(record(0x4028, 0, u32(1)) + record(0x402D, 0, floats({20, 10})) +
               record(0x4029, 0, u32(1))),
         5, 5, 25, 15},
        {"BeginContainer: source onto destination",
         after(record(0x4027, 2, floats({20, 10, 20, 20}) + floats({0, 0, 10, 10}) + u32(1))), 38,
         28, 5, 5},
        {"SetPageTransform: tenths of an inch at 96 dpi",
         after(record(0x4030, 4, f32(0.1f)) + record(0x402D, 0, floats({2, 1}))), 25, 15, 5, 5},
    };
    for (const Case& c : cases) check(c);
}

// The whole picture filled red after the records given.
std::string everything_after(const std::string& records) {
    // The fill covers all 60 x 40 pixels, so whatever stays clear was held back by the clip.
    return records + record(0x400A, 0x8000, red + u32(1) + floats({0, 0, 60, 40}));
}

// The flags' second byte says how the new clip joins the old: 0 replaces, 1 intersects, 2 unites,
// 4 excludes. Intersecting (10, 10)-(30, 30) with (20, 0)-(60, 40) leaves (20, 10)-(30, 30), so
// (25, 15) is red and (15, 15) clear.
TEST(EmfPlusState, ClipsLimitDrawing) {
    const std::string clip_rect = record(0x4032, 0, floats({10, 10, 20, 20}));
    const Case cases[] = {
        {"SetClipRect", everything_after(clip_rect), 15, 15, 5, 5},
        {"SetClipRect, exclude", everything_after(record(0x4032, 0x0400, floats({0, 0, 30, 40}))),
         40, 20, 10, 20},
        {"SetClipRect, intersect",
         everything_after(clip_rect + record(0x4032, 0x0100, floats({20, 0, 40, 40}))), 25, 15, 15,
         15},
        {"SetClipRect, union",
         everything_after(clip_rect + record(0x4032, 0x0200, floats({40, 0, 10, 10}))), 45, 5, 5,
         35},
        {"SetClipPath", everything_after(square_path + record(0x4033, 1, "")), 20, 20, 5, 5},
        {"SetClipRegion", everything_after(region_rect + record(0x4034, 2, "")), 15, 15, 35, 25},
        {"ResetClip", everything_after(clip_rect + record(0x4031, 0, "")), 5, 5, 5, 5},
        {"Restore brings the clip back",
         everything_after(clip_rect + record(0x4025, 0, u32(1)) + record(0x4031, 0, "") +
                          record(0x4026, 0, u32(1))),
         15, 15, 5, 5},
        {"OffsetClip", everything_after(clip_rect + record(0x4035, 0, floats({20, 0}))), 35, 15, 15,
         15},
    };
    for (const Case& c : cases) {
        // With no clip left no pixel is clear, so this case has no outside probe and all 2400
        // pixels are counted instead.
        if (std::string_view(c.what) == "ResetClip") {
            const Picture p = decode(emf_plus(c.records));
            EXPECT_EQ(count(p, reddish), 60u * 40u) << c.what;
            continue;
        }
        check(c);
    }
}

TEST(EmfPlusText, StringsAndGlyphsDrawInTheirColour) {
    const std::string blue = u32(kBlue);
    // Font 0 matches the low byte of the text records' flags.
    const std::string font16 = object(0, kFont, font(16, u"Liberation Sans"));
    // Text is smoothed, so partly covered pixels count as ink too.
    const auto blue_ink = [](std::uint32_t px) {
        return (px >> 24) > 100 && (px & 0xFF) > 150 && (px >> 16 & 0xFF) < 100;
    };
    struct TextCase {
        const char* what;
        std::string records;
        bool drawn;
    };
    // Two UTF-16 units, matching the length of 2 in each record. DrawDriverString then needs one
    // position for each: (5, 25) and (16, 25).
    const std::string text = u16('H') + u16('i');
    const TextCase cases[] = {
        {"DrawString",
         record(0x401C, 0x8000, blue + u32(99) + u32(2) + floats({2, 2, 56, 36}) + text), true},
        {"DrawDriverString, characters",
         record(0x4036, 0x8000, blue + u32(1) + u32(0) + u32(2) + text + floats({5, 25, 16, 25})),
         true},
        {"DrawDriverString, glyph indices of a font we lack",
         record(0x4036, 0x8000, blue + u32(0) + u32(0) + u32(2) + text + floats({5, 25, 16, 25})),
         false},
    };
    for (const TextCase& c : cases) {
        const Picture p = decode(emf_plus(font16 + c.records));
        // More than 10 pixels of ink are asked for, not an exact count, since the shapes depend on
        // the font. The glyph-index case must stay at or below that.
        EXPECT_EQ(count(p, blue_ink) > 10, c.drawn) << c.what;
    }
    // A layout rectangle cuts the text unless the format says not to.
    const Picture cut = decode(emf_plus(
        font16 + record(0x401C, 0x8000, blue + u32(99) + u32(2) + floats({2, 2, 56, 4}) + text)));
    // The layout rectangle ends at y = 6. Rows are checked from 8, leaving a little room for a
    // soft edge.
    for (int y = 8; y < 40; ++y)
        for (int x = 0; x < 60; ++x) ASSERT_FALSE(blue_ink(at(cut, x, y))) << x << "," << y;
}

// A 2 × 2 bitmap: red, green on top; blue, white below.
std::string bitmap_image() {
    // Rows are stored top first, 8 bytes each for two 4-byte pixels. The 0 just before the pixels
    // says that they are raw.
    std::string pixels;
    for (std::uint32_t c : {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu}) pixels += u32(c);
    return u32(0xDBC01002) + u32(1) + u32(2) + u32(2) + u32(8) + u32(0x0026200A) + u32(0) + pixels;
}

std::string png_image() {
    QImage image(2, 2, QImage::Format_ARGB32);
    image.fill(QColor(255, 0, 0));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    // The same fields as the raw bitmap, except that the last is 1: an encoded image file follows
    // instead of pixels.
    return u32(0xDBC01002) + u32(1) + u32(2) + u32(2) + u32(8) + u32(0x0026200A) + u32(1) +
           bytes.toStdString();
}

std::string metafile_image() {
    Emf inner(20, 20, 2);
    // Brush 1 is solid red, as 0x0000FF has red in its low byte. The second selection takes the
    // stock null pen, so the rectangle gets no outline.
    inner.record(39, {1, 0, 0x0000FF, 0}).record(37, {1}).record(37, {std::int32_t(0x80000008)});
    inner.record(43, {0, 0, 20, 20});
    const std::string bytes = inner.bytes();
    return u32(0xDBC01002) + u32(2) + u32(3) + u32(std::uint32_t(bytes.size())) + bytes;
}

TEST(EmfPlusImages, BitmapsAndMetafilesDraw) {
    // Image 4 with no attributes object: the 2 x 2 source goes onto (10, 10)-(30, 30), so each
    // source pixel covers 10 x 10. The probes keep clear of the seams at 20, where scaling may
    // blend neighbours.
    const std::string draw = record(
        0x401A, 4, u32(0xFFFFFFFF) + u32(2) + floats({0, 0, 2, 2}) + floats({10, 10, 20, 20}));
    const Picture bitmap = decode(emf_plus(object(4, kImage, bitmap_image()) + draw));
    EXPECT_EQ(at(bitmap, 14, 14), 0xFFFF0000u);
    EXPECT_EQ(at(bitmap, 25, 14), 0xFF00FF00u);
    EXPECT_EQ(at(bitmap, 14, 25), 0xFF0000FFu);
    EXPECT_EQ(at(bitmap, 5, 5) >> 24, 0u);

    // The three points are where the source's top-left, top-right and bottom-left corners go; the
    // fourth corner follows as (50, 30). White, the bottom-right pixel, shows that it does.
    const Picture points = decode(emf_plus(object(4, kImage, bitmap_image()) +
                                           record(0x401B, 4,
                                                  u32(0xFFFFFFFF) + u32(2) + floats({0, 0, 2, 2}) +
                                                      u32(3) + floats({30, 10, 50, 10, 30, 30}))));
    EXPECT_EQ(at(points, 34, 14), 0xFFFF0000u);
    EXPECT_EQ(at(points, 45, 25), 0xFFFFFFFFu);

    // Both images are plain red inside, so the ordinary probes serve.
    const Case cases[] = {
        {"PNG inside", object(4, kImage, png_image()) + draw, 20, 20, 5, 5},
        {"an EMF inside",
         object(4, kImage, metafile_image()) +
             record(0x401A, 4,
                    u32(0xFFFFFFFF) + u32(2) + floats({0, 0, 20, 20}) + floats({10, 10, 20, 20})),
         20, 20, 5, 5},
    };
    for (const Case& c : cases) check(c);
}

// A dual file: EMF+ records fill the left half red, EMF records the same half blue.
std::string dual(const std::string& more_plus) {
    Emf e(60, 40, 2);
    // The header's dual flag says that the EMF records draw the same picture on their own. The two
    // sets differ in colour here, so a pixel shows which was played.
    comment(e, header(true) + record(0x400A, 0x8000, red + u32(1) + floats({0, 0, 30, 40})) +
                   more_plus);
    // 0xFF0000 is blue in an EMF record.
    e.record(39, {1, 0, 0xFF0000, 0}).record(37, {1}).record(37, {std::int32_t(0x80000008)});
    e.record(43, {0, 0, 30, 40});
    return e.bytes();
}

// One EMF+ record that can't be drawn changes the choice for the whole file, even for the fill
// before it that could be.
TEST(EmfPlusDual, EmfPlusDrawsWhereItCan) {
    EXPECT_EQ(at(decode(dual("")), 10, 10), kRed);
    // A record this player does not draw: the EMF records draw the whole picture instead.
    EXPECT_EQ(at(decode(dual(record(0x4039, 0, u32(0)))), 10, 10), kBlue);

    // After GetDC the EMF records draw, until the next EMF+ record.
    Emf e(60, 40, 2);
    comment(e, header(true) + record(0x4004, 0, ""));
    e.record(39, {1, 0, 0xFF0000, 0}).record(37, {1}).record(37, {std::int32_t(0x80000008)});
    e.record(43, {0, 0, 30, 40});
    comment(e, record(0x400A, 0x8000, red + u32(1) + floats({30, 0, 30, 40})));
    // Blue over the right half, after an EMF+ record has ended the GetDC stretch: it must be
    // ignored, so the red at (45, 10) stays.
    e.record(43, {30, 0, 60, 40});
    const Picture p = decode(e.bytes());
    EXPECT_EQ(at(p, 10, 10), kBlue);
    EXPECT_EQ(at(p, 45, 10), kRed);
}

// Damaged EMF+ records are skipped: the file stays valid and the records after them draw.
TEST(EmfPlusDamaged, DamagedRecordsAreSkipped) {
    // A good fill after each damaged record shows that playing went on, and the clear pixel at (5,
    // 35) that the damaged one drew nothing there.
    const std::string then = record(0x400A, 0x8000, red + u32(1) + floats({10, 10, 20, 10}));
    // The counts promise far more than the data holds, and some are chosen to wrap: 0x10000000
    // rectangles of 16 bytes make exactly 2 to the 32nd, which is 0 in 32-bit arithmetic. A check
    // must therefore compare the count with the bytes left without multiplying in 32 bits.
    const std::string cases[] = {
        record(0x400A, 0x8000, red + u32(0x10000000) + floats({0, 0, 60, 40})),
        record(0x400C, 0x8000, red + u32(0xFFFFFFFF)),
        record(0x401C, 0x8000, red + u32(0) + u32(5000) + floats({0, 0, 60, 40})),
        record(0x4036, 0x8000, red + u32(1) + u32(0) + u32(99999)),
        object(3, kBrush, u32(0xDBC01002) + u32(0)) + record(0x400A, 0, u32(3) + u32(1)),
        object(3, kBrush, u32(0xDBC01002) + u32(77) + red),
        object(2, kRegion, u32(0xDBC01002) + u32(1) + u32(0x10000001) + u32(9999)),
        object(1, kPath, u32(0xDBC01002) + u32(0x7FFFFFFF) + u32(0)),
        object(4, kImage,
               u32(0xDBC01002) + u32(1) + u32(0x7FFF) + u32(0x7FFF) + u32(0x20000) +
                   u32(0x0026200A) + u32(0)),
        record(0x4008, 0x8000 | kImage << 8, u32(0xFFFFFFF0) + u32(1)),
        record(0x4015, 9, u32(40)), // a path and a pen that are not there
    };
    for (const std::string& damaged : cases) {
        Picture p;
        ASSERT_NO_THROW(p = decode(emf_plus(damaged + then)));
        EXPECT_TRUE(reddish(at(p, 15, 15)));
        EXPECT_EQ(at(p, 5, 35) >> 24, 0u);
    }
    // A record longer than its comment ends that comment's records; the next comment plays.
    // So does a comment whose size leaves no room for its own identifier.
    Emf e(60, 40, 1);
    // The comment claims 2 bytes of data, fewer than the 4 of the identifier that follows.
    e.record_bytes(70, u32(2) + u32(0x2B464D45));
    // The record claims 4000 bytes, 12 of header and 3988 of data, but the comment ends after its
    // header.
    comment(e, header() + u16(0x400A) + u16(0x8000) + u32(4000) + u32(3988));
    // No header of its own: it carries on from the one in the comment before.
    comment(e, then);
    EXPECT_TRUE(reddish(at(decode(e.bytes()), 15, 15)));
}

TEST(EmfPlusRealFiles, FileOfOnlyEmfPlusRecordsDraws) {
    const fs::path file = fs::path(SORANIKA_TESTDATA_DIR) / "emf/libuemf/test_libuemf_p_ref.emf";
    if (!fs::exists(file)) GTEST_SKIP() << "no test file at " << file;
    std::ifstream in(file, std::ios::binary);
    const Picture p = decode(std::string{std::istreambuf_iterator<char>(in), {}});
    // These stop the test before the fixed coordinates below could run past a smaller picture.
    ASSERT_EQ(p.stored_width, 1122);
    ASSERT_EQ(p.stored_height, 794);
    // Looked at as a whole (a page of test shapes on a pale yellow ground): the ground, the
    // navy stars of the clipping tests, the dark red squares, the purple grid, the black title.
    struct Spot {
        int x, y;
        std::uint32_t colour;
    };
    for (const Spot& s :
         {Spot{5, 780, 0xFFFFFFADu}, Spot{565, 135, 0xFF00007Fu}, Spot{950, 190, 0xFF00007Fu},
          Spot{340, 225, 0xFF8B0000u}, Spot{260, 420, 0xFF7F007Fu}})
        EXPECT_EQ(at(p, s.x, s.y), s.colour) << s.x << "," << s.y;
    // Black pixels in a 300 x 110 box around the title. A minimum is used because the exact number
    // depends on how the letters are drawn.
    std::size_t title = 0;
    for (int y = 10; y < 120; ++y)
        for (int x = 775; x < 1075; ++x) title += at(p, x, y) == 0xFF000000u;
    EXPECT_GT(title, 1000u);
}

} // namespace
