// Windows metafiles: fixtures assembled record by record, and real files from elsewhere.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

#include "media/decoders.hpp"
#include "mutations.hpp"

namespace fs = std::filesystem;
using media::DecodeError;
using media::Picture;

namespace {

// Assembles a WMF: an optional placeable header, the standard header, the records, EOF.
// Records are 16-bit words: size in words, function, parameters.
class Wmf {
public:
    // A placeable header maps the logical box (0, 0)-(width, height) onto an inch of 96 units,
    // so one logical unit is one pixel at 96 dpi.
    Wmf(int width, int height, bool placeable = true) : m_placeable(placeable) {
        if (placeable) {
            const std::uint16_t head[] = {
                0xCDD7, 0x9AC6, 0, 0, 0, std::uint16_t(width), std::uint16_t(height), 96, 0, 0};
            std::uint16_t sum = 0;
            for (std::uint16_t w : head) sum ^= w;
            for (std::uint16_t w : head) put(w);
            put(sum);
        }
        for (std::uint16_t w : {1, 9, 0x300, 0, 0, 4, 0, 0, 0}) put(w);
        record(0x020B, {0, 0});                                        // SETWINDOWORG
        record(0x020C, {std::uint16_t(height), std::uint16_t(width)}); // SETWINDOWEXT
    }
    Wmf& record(std::uint16_t function, std::vector<std::uint16_t> params) {
        const std::uint32_t words = 3 + std::uint32_t(params.size());
        put(std::uint16_t(words));
        put(std::uint16_t(words >> 16));
        put(function);
        for (std::uint16_t p : params) put(p);
        m_max = std::max(m_max, words);
        return *this;
    }
    std::string bytes() const {
        Wmf done = *this;
        done.record(0, {});
        const std::size_t header = m_placeable ? 22 : 0;
        const std::uint32_t words = std::uint32_t((done.m_bytes.size() - header) / 2);
        done.patch16(header + 6, std::uint16_t(words));
        done.patch16(header + 8, std::uint16_t(words >> 16));
        done.patch16(header + 12, std::uint16_t(done.m_max));
        return done.m_bytes;
    }
    std::size_t first_record() const { return (m_placeable ? 22 : 0) + 18; }

private:
    void put(std::uint16_t w) {
        m_bytes.push_back(char(w));
        m_bytes.push_back(char(w >> 8));
    }
    void patch16(std::size_t at, std::uint16_t w) {
        m_bytes[at] = char(w);
        m_bytes[at + 1] = char(w >> 8);
    }

    bool m_placeable;
    std::string m_bytes;
    std::uint32_t m_max = 3;
};

// A grey page over the whole frame, then a red rectangle; no pen. libwmf sizes the drawing by
// what it covers, so the page makes that the frame. Rectangles list bottom, right, top, left.
Wmf red_rectangle(int width, int height, bool placeable) {
    Wmf w(width, height, placeable);
    w.record(0x02FA, {5, 0, 0, 0, 0})         // CREATEPENINDIRECT: PS_NULL
        .record(0x012D, {0})                  // SELECTOBJECT pen
        .record(0x02FC, {0, 0x8080, 0x80, 0}) // CREATEBRUSHINDIRECT: solid, grey
        .record(0x012D, {1})
        .record(0x041B, {std::uint16_t(height), std::uint16_t(width), 0, 0})
        .record(0x01F0, {1})                    // DELETEOBJECT: the slot is free again
        .record(0x02FC, {0, 0x00FF, 0x0000, 0}) // red
        .record(0x012D, {1})
        .record(0x041B, {40, 60, 10, 10});
    return w;
}

std::uint32_t at(const Picture& p, int x, int y) {
    return p.pixels[std::size_t(y) * p.stored_width + x];
}

fs::path testdata() {
    return fs::path(SORANIKA_TESTDATA_DIR) / "wmf";
}

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<fs::path> wmf_files() {
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(testdata()))
        if (entry.path().extension() == ".wmf") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

#define SKIP_WITHOUT_TESTDATA()                                                                    \
    if (!fs::exists(testdata())) GTEST_SKIP() << "no test files at " << testdata()

TEST(WmfFixture, PlaceableRectangleLandsOnItsPixels) {
    const Picture p = media::decode_wmf(red_rectangle(100, 50, true).bytes(), 1000, 1000);
    ASSERT_EQ(p.width, 100);
    ASSERT_EQ(p.height, 50);
    ASSERT_EQ(p.stored_width, 100);
    ASSERT_EQ(p.pixels.size(), 100u * 50u);
    EXPECT_EQ(at(p, 30, 20), 0xFFFF0000u);
    EXPECT_EQ(at(p, 58, 38), 0xFFFF0000u);
    EXPECT_EQ(at(p, 5, 5), 0xFF808080u);
    EXPECT_EQ(at(p, 70, 45), 0xFF808080u);
}

// libwmf allocates the header's largest-record size up front; a header claiming gigabytes (found
// by the fuzzer) must cost nothing and the picture must still come out.
TEST(WmfFixture, HeaderOverstatingItsLargestRecordStillDecodes) {
    std::string bytes = red_rectangle(100, 50, true).bytes();
    for (std::size_t i = 0; i < 4; ++i) bytes[22 + 12 + i] = char(0x46); // 0x46464646 words
    const Picture p = media::decode_wmf(bytes, 1000, 1000);
    ASSERT_EQ(p.width, 100);
    EXPECT_EQ(at(p, 30, 20), 0xFFFF0000u);
}

TEST(WmfFixture, PlainHeaderIsReadToo) {
    const Picture p = media::decode_wmf(red_rectangle(100, 50, false).bytes(), 1000, 1000);
    ASSERT_GT(p.width, 0);
    ASSERT_GT(p.height, 0);
    const auto red = std::count(p.pixels.begin(), p.pixels.end(), 0xFFFF0000u);
    EXPECT_GT(red, std::ptrdiff_t(p.pixels.size() / 4)) << "the rectangle is drawn";
    EXPECT_LT(red, std::ptrdiff_t(p.pixels.size() / 2)) << "inside the page";
}

TEST(WmfFixture, KeepsOnlyTheTopLeftClipRegion) {
    const std::string bytes = red_rectangle(100, 50, true).bytes();
    const Picture whole = media::decode_wmf(bytes, 1000, 1000);
    const Picture part = media::decode_wmf(bytes, 25, 15);
    EXPECT_EQ(part.width, 100);
    EXPECT_EQ(part.height, 50);
    ASSERT_EQ(part.stored_width, 25);
    ASSERT_EQ(part.stored_height, 15);
    ASSERT_EQ(part.pixels.size(), 25u * 15u);
    int same = 0;
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 25; ++x) same += at(part, x, y) == at(whole, x, y);
    // The region is drawn on its own; edges may round differently by a pixel.
    EXPECT_GE(same, 25 * 15 - 25 - 15);
    EXPECT_EQ(at(part, 20, 12), 0xFFFF0000u);
    EXPECT_EQ(at(part, 5, 5), 0xFF808080u);

    const Picture none = media::decode_wmf(bytes, 0, 0);
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(none.width, 100);
}

TEST(WmfFixture, DamagedFilesFail) {
    Wmf w = red_rectangle(100, 50, true);
    const std::string good = w.bytes();
    ASSERT_NO_THROW(media::decode_wmf(good, 100, 50));
    const std::size_t first = w.first_record();
    const auto patched = [](std::string b, std::size_t at, std::uint16_t v) {
        b[at] = char(v);
        b[at + 1] = char(v >> 8);
        return b;
    };
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"empty", ""},
        {"only the placeable header", good.substr(0, 22)},
        {"cut inside the header", good.substr(0, 30)},
        {"not a metafile type", patched(good, 22, 7)},
        {"wrong header size", patched(good, 24, 12)},
        {"record of size zero", patched(good, first, 0)},
        {"record past the end", patched(good, first, 0x7FFF)},
        {"record size beyond 32 bits of words", patched(good, first + 2, 0x7FFF)},
        {"cut before EOF", good.substr(0, good.size() - 6)},
        {"cut inside a record", good.substr(0, good.size() - 9)},
        {"absurd picture size", patched(patched(good, 10, 32000), 14, 1)},
    };
    for (const Case& c : cases) {
        try {
            media::decode_wmf(c.bytes, 100, 50);
            ADD_FAILURE() << c.what << ": decoded";
        } catch (const DecodeError& error) {
            EXPECT_STREQ(error.what(), "メタファイルが有効ではありません") << c.what;
        }
    }
}

TEST(WmfRealFiles, RealWorldFilesDecode) {
    SKIP_WITHOUT_TESTDATA();
    const auto files = wmf_files();
    ASSERT_EQ(files.size(), 19u);
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.string());
        Picture p;
        if (file.filename() == "test_libuemf_ref.wmf") {
            // libUEMF writes every record kind, some shorter than libwmf accepts: libwmf
            // turns the file down, and that must come back as a clean failure.
            EXPECT_THROW(media::decode_wmf(read_file(file), 369, 249), DecodeError);
            continue;
        }
        ASSERT_NO_THROW(p = media::decode_wmf(read_file(file), 369, 249));
        EXPECT_GT(p.width, 0);
        EXPECT_GT(p.height, 0);
        EXPECT_LE(p.width, 16384);
        EXPECT_EQ(p.pixels.size(), std::size_t(p.stored_width) * p.stored_height);
        const bool drawn = std::any_of(p.pixels.begin(), p.pixels.end(),
                                       [](std::uint32_t px) { return px != 0xFFFFFFFFu; });
        EXPECT_TRUE(drawn) << "something besides the white page";
    }
}

TEST(WmfRealFiles, PillowDrawingMatchesItsReferenceSize) {
    SKIP_WITHOUT_TESTDATA();
    // Pillow renders drawing.wmf at 72 dpi into drawing_wmf_ref.png (82 x 82).
    const Picture p = media::decode_wmf(read_file(testdata() / "pillow/drawing.wmf"), 369, 249);
    EXPECT_NEAR(p.width, 82 * 96 / 72, 2);
    EXPECT_NEAR(p.height, 82 * 96 / 72, 2);
}

// Deterministic damage to real files: cut short, or bytes overwritten. Each copy either
// decodes or fails with DecodeError; a crash, hang or sanitizer report fails the run.
TEST(WmfRealFiles, MutatedCopiesNeverCrash) {
    SKIP_WITHOUT_TESTDATA();
    const char* sources[] = {"libwmf/fjftest.wmf", "libwmf/text.wmf", "libwmf/ant.wmf",
                             "libuemf/test_libuemf_ref.wmf", "pillow/drawing.wmf"};
    std::uint32_t seed = 4242;
    media_test::MutationOutcome outcome;
    for (const char* name : sources) {
        const std::string original = read_file(testdata() / name);
        ASSERT_FALSE(original.empty()) << name;
        media_test::decode_mutated_copies(original, 60, seed, outcome, [](const std::string& copy) {
            media::decode_wmf(copy, 369, 249);
        });
    }
    EXPECT_GT(outcome.failed, 0);
    EXPECT_GT(outcome.decoded, 0);
}

} // namespace
