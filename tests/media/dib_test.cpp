// The bitmap decoder without an image library (the browser's) against the desktop's decoders,
// file by file: the same pictures, pixel for pixel, and the same files refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "media/decoders.hpp"
#include "media/dib.hpp"

namespace {

namespace fs = std::filesystem;

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// What a decoder made of a file: its pixels, or the message it refused it with.
struct Outcome {
    bool ok = false;
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
    std::string message;
    bool operator==(const Outcome&) const = default;
};

template <typename Decode> Outcome outcome(Decode decode, const std::string& bytes) {
    Outcome o;
    try {
        const media::Picture p = decode(bytes, 400, 400);
        o.ok = true;
        o.width = p.width;
        o.height = p.height;
        o.pixels = p.pixels;
    } catch (const media::DecodeError& e) {
        o.message = e.what();
    }
    return o;
}

std::vector<fs::path> pictures_under(const fs::path& dir) {
    std::vector<fs::path> found;
    if (!fs::is_directory(dir)) return found;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        std::string ext = entry.path().extension().string();
        for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (ext == ".bmp" || ext == ".ico") found.push_back(entry.path());
    }
    return found;
}

void compare_all(const std::vector<fs::path>& files) {
    int differing = 0;
    for (const fs::path& file : files) {
        const std::string bytes = read_file(file);
        const bool icon = file.extension() == ".ico" || file.extension() == ".ICO";
        const Outcome desktop =
            icon ? outcome(media::decode_ico, bytes) : outcome(media::decode_bmp, bytes);
        const Outcome ours =
            icon ? outcome(media::read_ico, bytes) : outcome(media::read_bmp, bytes);
        if (desktop == ours) continue;
        ++differing;
        ADD_FAILURE() << file << ": desktop " << (desktop.ok ? "decodes" : desktop.message)
                      << ", ours " << (ours.ok ? "decodes" : ours.message);
    }
    std::cout << differing << " of " << files.size() << " differ\n";
}

TEST(BitmapsWithoutImageLibrary, DrawTheProgramsOwnPicturesAsTheDesktopDoes) {
    std::vector<fs::path> files = pictures_under(fs::path(SORANIKA_SOURCE_DIR) / "demo");
    const auto assets = pictures_under(fs::path(SORANIKA_SOURCE_DIR) / "assets");
    files.insert(files.end(), assets.begin(), assets.end());
    compare_all(files);
}

// A 1 x 1 32-bit bitmap with colour fields (BI_BITFIELDS) red, green and blue, holding `pixel`.
std::string bitfields_bmp(std::uint32_t red, std::uint32_t green, std::uint32_t blue,
                          std::uint32_t pixel) {
    std::string b;
    const auto u16 = [&b](std::uint32_t v) { b += char(v & 255), b += char(v >> 8 & 255); };
    const auto u32 = [&](std::uint32_t v) { u16(v & 0xFFFF), u16(v >> 16); };
    b += "BM";
    u32(14 + 40 + 12 + 4), u32(0), u32(14 + 40 + 12); // file size, reserved, pixels' offset
    u32(40), u32(1), u32(1), u16(1), u16(32), u32(3); // header: 1 x 1, 32 bits, bit fields
    u32(4), u32(0), u32(0), u32(0), u32(0);           // image size, resolution, colours
    u32(red), u32(green), u32(blue), u32(pixel);
    return b;
}

// Colour fields of every width scale to 0..255; a field of all 32 bits once made the decoder
// loop for ever.
TEST(BitmapsWithoutImageLibrary, ScaleColourFieldsOfEveryWidth) {
    struct Case {
        std::uint32_t red, green, blue, pixel, argb;
    };
    const Case cases[] = {
        {0x00FF0000, 0x0000FF00, 0x000000FF, 0x00123456, 0xFF123456}, // eight bits each
        {0x7C00, 0x03E0, 0x001F, 0x7FFF, 0xFFF8F8F8},                 // five bits, widened
        {0xFFFFFFFF, 0, 0, 0xAB000000, 0xFFAB0000},                   // one field of 32 bits
        {0xFFFF0000, 0x0000FFFF, 0, 0x1234ABCD, 0xFF12AB00},          // sixteen bits each
    };
    for (const Case& c : cases) {
        const media::Picture p =
            media::read_bmp(bitfields_bmp(c.red, c.green, c.blue, c.pixel), 10, 10);
        ASSERT_EQ(p.pixels.size(), 1u);
        EXPECT_EQ(p.pixels[0], c.argb) << std::hex << c.red << " " << c.pixel;
    }
}

// The well-formed bitmaps of the sample files.
TEST(BitmapsWithoutImageLibrary, DrawGoodRealBitmapsAsTheDesktopDoes) {
    const fs::path testdata(SORANIKA_TESTDATA_DIR);
    if (!fs::is_directory(testdata)) GTEST_SKIP() << "no test files at " << testdata;
    std::vector<fs::path> good;
    for (const fs::path& file : pictures_under(testdata / "bmp")) {
        const std::string path = file.generic_string();
        // tst7.bmp holds palette indices where its colour table should be: Qt reads them in
        // its own way, listed with the damaged files below.
        if (path.find("/bmpsuite/b/") == std::string::npos &&
            path.find("/bmpsuite/q/") == std::string::npos &&
            path.find("/qt/tst7.bmp") == std::string::npos)
            good.push_back(file);
    }
    compare_all(good);
}

// Damaged and unusual bitmaps, and icons: where this decoder and the desktop's still part.
// It runs (--gtest_also_run_disabled_tests) to list them until the desktop uses this decoder.
TEST(BitmapsWithoutImageLibrary, DISABLED_DrawEveryRealFileAsTheDesktopDoes) {
    const fs::path testdata(SORANIKA_TESTDATA_DIR);
    if (!fs::is_directory(testdata)) GTEST_SKIP() << "no test files at " << testdata;
    compare_all(pictures_under(testdata));
}

} // namespace
