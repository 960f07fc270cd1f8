// The frame of a WMF without the placeable header: the window its records set, in twips, or the
// box of what it draws.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

#include "gui_environment.hpp"
#include "media/decoders.hpp"
#include "wmf_builder.hpp"

namespace fs = std::filesystem;
using media::Picture;
using media_test::Wmf;

namespace {

constexpr std::uint32_t kRed = 0xFFFF0000u;

Picture decode(std::string_view bytes) {
    return media::decode_wmf(bytes, 1000, 1000, media::MetafileText::Draw);
}

std::uint32_t at(const Picture& p, int x, int y) {
    return p.pixels[std::size_t(y) * p.stored_width + x];
}

std::uint16_t u(int v) {
    return std::uint16_t(std::int16_t(v));
}

// A red rectangle without outline, its corners in logical units.
Wmf& red(Wmf& w, int left, int top, int right, int bottom) {
    return w
        .record(0x02FA, {5, 0, 0, 0, 0}) // CREATEPENINDIRECT: PS_NULL
        .record(0x012D, {0})
        .record(0x02FC, {0, 0x00FF, 0, 0}) // CREATEBRUSHINDIRECT: solid red
        .record(0x012D, {1})
        .record(0x041B, {u(bottom), u(right), u(top), u(left)});
}

TEST(WmfFrame, WithoutPlaceableHeaderTheWindowIsTheFrame) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::uint16_t, std::vector<std::uint16_t>>> window;
    };
    // Each sets the window (100, 100)-(1600, 850) in twips: 100 × 50 pixels.
    const Case cases[] = {
        {"origin, then extent", {{0x020B, {100, 100}}, {0x020C, {750, 1500}}}},
        {"extent, then origin", {{0x020C, {750, 1500}}, {0x020B, {100, 100}}}},
        {"an empty extent first", {{0x020C, {0, 0}}, {0x020B, {100, 100}}, {0x020C, {750, 1500}}}},
        {"origin moved by OFFSETWINDOWORG", {{0x020C, {750, 1500}}, {0x020F, {100, 100}}}},
    };
    for (const Case& c : cases) {
        Wmf w(0, 0, false, 96, false);
        w.record(0x0103, {8}); // SETMAPMODE: MM_ANISOTROPIC
        for (const auto& [function, params] : c.window) w.record(function, params);
        red(w, 100 + 150, 100 + 150, 100 + 600, 100 + 450); // (10, 10)-(40, 30) in pixels
        Picture p;
        ASSERT_NO_THROW(p = decode(w.bytes())) << c.what;
        EXPECT_EQ(p.width, 100) << c.what;
        EXPECT_EQ(p.height, 50) << c.what;
        EXPECT_EQ(at(p, 20, 20), kRed) << c.what;
        EXPECT_EQ(at(p, 5, 5), 0u) << c.what;
        EXPECT_EQ(at(p, 45, 20), 0u) << c.what;
    }
}

// Without any window record a logical unit is a pixel and the drawing's box is the frame.
TEST(WmfFrame, WithoutWindowTheDrawingIsTheFrame) {
    Wmf w(0, 0, false, 96, false);
    red(w, 20, 30, 60, 50);
    const Picture p = decode(w.bytes());
    EXPECT_EQ(p.width, 41);
    EXPECT_EQ(p.height, 21);
    EXPECT_EQ(at(p, 10, 10), kRed);
}

// A file that neither sets a window nor draws has no size: that stays a broken file.
TEST(WmfFrame, NeitherWindowNorDrawingFails) {
    Wmf w(0, 0, false, 96, false);
    w.record(0x020C, {0, 0});
    EXPECT_THROW(decode(w.bytes()), media::DecodeError);
}

TEST(WmfFrame, RealFilesWithoutPlaceableHeader) {
    const fs::path folder = fs::path(SORANIKA_TESTDATA_DIR) / "wmf" / "libwmf";
    if (!fs::exists(folder)) GTEST_SKIP() << "no test files at " << folder;
    struct Case {
        const char* file;
        int width, height; // the window's extent in twips, or the drawing's box
    };
    const Case cases[] = {{"p0000001.wmf", 320, 119}, {"p0000016.wmf", 546, 41}};
    for (const Case& c : cases) {
        std::ifstream in(folder / c.file, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), {}};
        ASSERT_NE(bytes.substr(0, 4), "\xD7\xCD\xC6\x9A") << c.file;
        Picture p;
        ASSERT_NO_THROW(p = decode(bytes)) << c.file;
        EXPECT_NEAR(p.width, c.width, 1) << c.file;
        EXPECT_NEAR(p.height, c.height, 1) << c.file;
    }
}

} // namespace
