// Enhanced metafiles: fixtures assembled record by record, and real files from elsewhere.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <set>
#include <sstream>

#include "emf_builder.hpp"
#include "glyphs.hpp"
#include "gui_environment.hpp"
#include "media/decoders.hpp"
#include "media/emf_records.hpp"
#include "mutations.hpp"

namespace fs = std::filesystem;
using media::DecodeError;
using media::Picture;
using media_test::Emf;
using media_test::hundredths;

namespace {

Picture decode(std::string_view bytes, int width, int height) {
    return media::decode_emf(bytes, width, height, media::MetafileText::Draw);
}

constexpr std::int32_t kRed = 0x0000FF, kBlue = 0xFF0000;
constexpr std::int32_t kNullPen = std::int32_t(0x80000008);

// A filled rectangle without outline, in the brush colour given.
Emf& filled_rect(Emf& e, std::int32_t color, std::vector<std::int32_t> box) {
    e.record(39, {1, 0, color, 0}).record(37, {1}).record(37, {kNullPen});
    return e.record(43, box);
}

std::uint32_t at(const Picture& p, int x, int y) {
    return p.pixels[std::size_t(y) * p.stored_width + x];
}

fs::path testdata() {
    return fs::path(SORANIKA_TESTDATA_DIR) / "emf";
}

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<fs::path> files_in(const fs::path& folder) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".emf") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

#define SKIP_WITHOUT_TESTDATA()                                                                    \
    if (!fs::exists(testdata())) GTEST_SKIP() << "no test files at " << testdata()

TEST(EmfFixture, FilledRectangleLandsOnItsPixels) {
    Emf e(100, 50);
    filled_rect(e, kRed, {10, 10, 60, 40});
    const Picture p = decode(e.bytes(), 1000, 1000);
    ASSERT_EQ(p.width, 100);
    ASSERT_EQ(p.height, 50);
    ASSERT_EQ(p.stored_width, 100);
    EXPECT_EQ(at(p, 30, 20), 0xFFFF0000u);
    EXPECT_EQ(at(p, 10, 10), 0xFFFF0000u);
    EXPECT_EQ(at(p, 5, 5), 0u) << "outside the drawing the picture is transparent";
    EXPECT_EQ(at(p, 61, 41), 0u);
}

TEST(EmfFixture, KeepsOnlyTheTopLeftClipRegion) {
    Emf e(100, 50);
    filled_rect(e, kRed, {10, 10, 60, 40});
    const std::string bytes = e.bytes();
    const Picture whole = decode(bytes, 1000, 1000);
    const Picture part = decode(bytes, 20, 15);
    EXPECT_EQ(part.width, 100);
    EXPECT_EQ(part.height, 50);
    ASSERT_EQ(part.stored_width, 20);
    ASSERT_EQ(part.stored_height, 15);
    ASSERT_EQ(part.pixels.size(), 20u * 15u);
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 20; ++x) ASSERT_EQ(at(part, x, y), at(whole, x, y)) << x << "," << y;

    const Picture none = decode(bytes, 0, 0);
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(none.width, 100);
}

TEST(EmfFixture, FrameCornerIsThePictureCorner) {
    Emf e(50, 50);
    std::string bytes = e.record(39, {1, 0, kRed, 0})
                            .record(37, {1})
                            .record(37, {kNullPen})
                            .record(43, {100, 200, 120, 220})
                            .bytes();
    // The frame from (100, 200) to (150, 250) in the reference device's pixels.
    bytes = Emf::patched(Emf::patched(bytes, 24, hundredths(100)), 28, hundredths(200));
    bytes = Emf::patched(Emf::patched(bytes, 32, hundredths(150)), 36, hundredths(250));
    const Picture p = decode(bytes, 50, 50);
    EXPECT_EQ(p.width, 50);
    EXPECT_EQ(at(p, 5, 5), 0xFFFF0000u);
    EXPECT_EQ(at(p, 30, 30), 0u);
}

TEST(EmfFixture, WindowAndViewportScaleLogicalUnits) {
    Emf e(100, 100);
    e.record(17, {8})            // MM_ANISOTROPIC
        .record(9, {1000, 1000}) // window extent
        .record(11, {100, 100})  // viewport extent
        .record(10, {-500, 0});  // window origin: logical -500 is the left edge
    filled_rect(e, kRed, {-400, 100, 0, 500});
    const Picture p = decode(e.bytes(), 100, 100);
    EXPECT_EQ(at(p, 12, 12), 0xFFFF0000u);
    EXPECT_EQ(at(p, 48, 48), 0xFFFF0000u);
    EXPECT_EQ(at(p, 55, 30), 0u);
    EXPECT_EQ(at(p, 5, 30), 0u);
}

TEST(EmfFixture, RestoreDcBringsBackTheSavedBrush) {
    Emf e(40, 20);
    e.record(39, {1, 0, kRed, 0}).record(39, {2, 0, kBlue, 0}).record(37, {kNullPen});
    e.record(37, {1}).record(33, {}).record(37, {2}).record(34, {-1});
    e.record(43, {0, 0, 20, 20}).record(37, {2}).record(43, {20, 0, 40, 20});
    const Picture p = decode(e.bytes(), 40, 20);
    EXPECT_EQ(at(p, 10, 10), 0xFFFF0000u);
    EXPECT_EQ(at(p, 30, 10), 0xFF0000FFu);
}

TEST(EmfFixture, ClipRectangleLimitsDrawing) {
    Emf e(40, 40);
    e.record(30, {0, 0, 20, 40}); // INTERSECTCLIPRECT
    filled_rect(e, kRed, {0, 0, 40, 40});
    const Picture p = decode(e.bytes(), 40, 40);
    EXPECT_EQ(at(p, 10, 20), 0xFFFF0000u);
    EXPECT_EQ(at(p, 30, 20), 0u);
}

TEST(EmfFixture, StretchDibitsScalesABitmap) {
    // A 2x2 24-bit bottom-up DIB: bottom row blue, red; top row white, black.
    std::vector<std::int32_t> r = {0, 0,  19, 19,  0,  0, 0,        0,  2,
                                   2, 80, 40, 120, 16, 0, 0xCC0020, 20, 20};
    const std::vector<std::int32_t> info = {40, 2, 2, 1 | (24 << 16), 0, 16, 0, 0, 0, 0};
    r.insert(r.end(), info.begin(), info.end());
    // Rows of 6 bytes padded to 8, BGR, bottom row first.
    const unsigned char pixels[] = {0xFF, 0, 0, 0, 0, 0xFF, 0, 0, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0};
    for (std::size_t i = 0; i < sizeof pixels; i += 4)
        r.push_back(std::int32_t(pixels[i] | pixels[i + 1] << 8 | pixels[i + 2] << 16 |
                                 std::uint32_t(pixels[i + 3]) << 24));
    Emf e(20, 20);
    e.record(81, r);
    const Picture p = decode(e.bytes(), 20, 20);
    EXPECT_EQ(at(p, 3, 3), 0xFFFFFFFFu) << "top left is white";
    EXPECT_EQ(at(p, 16, 3), 0xFF000000u) << "top right is black";
    EXPECT_EQ(at(p, 3, 16), 0xFF0000FFu) << "bottom left is blue";
    EXPECT_EQ(at(p, 16, 16), 0xFFFF0000u) << "bottom right is red";
}

// Japanese faces are drawn with the IPA font made to match them.
TEST(EmfFixture, JapaneseTextUsesTheMatchingIpaFont) {
    struct Case {
        std::u16string face;
        const char* family;
        const char* other; // a font the glyphs must not come from
    };
    const Case cases[] = {
        {u"ＭＳ Ｐゴシック", "IPAPGothic", "IPAPMincho"},
        {u"ＭＳ 明朝", "IPAMincho", "IPAGothic"},
    };
    for (const Case& c : cases) {
        Emf e(64, 32);
        // Handle, height, width, escapement, orientation, weight, Shift-JIS, precisions.
        std::vector<std::int32_t> font = {1, -24, 0, 0, 0, 400, std::int32_t(0x80000000u), 0};
        std::vector<std::int32_t> name(16 + 64, 0); // face name, then the rest of the record
        for (std::size_t i = 0; i < c.face.size(); i += 2)
            name[i / 2] = std::int32_t(
                c.face[i] | (i + 1 < c.face.size() ? std::uint32_t(c.face[i + 1]) << 16 : 0));
        font.insert(font.end(), name.begin(), name.end());
        e.record(82, font).record(37, {1}).record(18, {1}); // transparent background
        // EXTTEXTOUTW "あい" at (4, 4), top-left aligned, no spacing array.
        e.record(84, {0, 0, -1, -1, 1, 0, 0, 4, 4, 2, 76, 0, 0, 0, 0, 0, 0, 0x3044'3042});
        const Picture p = decode(e.bytes(), 64, 32);
        const QString caption = QStringLiteral("あい");
        const QImage same = media_test::drawn_directly(c.family, 24, caption, {64, 32}, {4, 4});
        const QImage other = media_test::drawn_directly(c.other, 24, caption, {64, 32}, {4, 4});
        ASSERT_GT(media_test::inked(same), 60) << c.family;
        EXPECT_LT(media_test::differing(p, same), media_test::inked(same) / 50) << c.family;
        EXPECT_GT(media_test::differing(p, other), media_test::inked(same) / 10) << c.family;
    }
}

TEST(EmfFixture, DamagedFilesFail) {
    Emf e(40, 40, 2);
    filled_rect(e, kRed, {0, 0, 40, 40});
    const std::string good = e.bytes();
    ASSERT_NO_THROW(decode(good, 40, 40));
    const std::size_t eof_at = good.size() - 20;
    const std::size_t first_record = 88;
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"empty", ""},
        {"not a header", Emf::patched(good, 0, 2)},
        {"wrong signature", Emf::patched(good, 40, 0x12345678)},
        {"cut before EOF", good.substr(0, eof_at)},
        {"cut inside a record", good.substr(0, good.size() - 2)},
        {"record of size zero", Emf::patched(good, first_record + 4, 0)},
        {"record size not in words", Emf::patched(good, first_record + 4, 26)},
        {"record past the end", Emf::patched(good, first_record + 4, 0x10000)},
        {"object index beyond the table", Emf::patched(good, first_record + 8, 2)},
        {"select beyond the table", Emf::patched(good, first_record + 24 + 8, 7)},
        {"absurd picture size", Emf::patched(good, 32, 100'000'000)},
        {"description outside the header", Emf::patched(good, 60, 40)},
        {"restore without save", Emf(10, 10).record(34, {-1}).bytes()},
        {"polyline longer than its record",
         Emf(10, 10).record(4, {0, 0, 9, 9, 1000, 1, 1}).bytes()},
    };
    for (const Case& c : cases) {
        try {
            decode(c.bytes, 40, 40);
            ADD_FAILURE() << c.what << ": decoded";
        } catch (const DecodeError& error) {
            EXPECT_STREQ(error.what(), "拡張メタファイルが有効ではありません") << c.what;
        }
    }
}

// Writers get the header's counts wrong and leave slack after EOF; Windows plays such files, and
// so do we, as long as every record lies inside the file and the chain reaches EOF. Record
// types nobody defines are skipped.
TEST(EmfFixture, HeaderCountsThatDisagreeStillPlay) {
    Emf e(40, 40, 2);
    filled_rect(e, kRed, {0, 0, 40, 40});
    const std::string good = e.bytes();
    const std::size_t eof_at = good.size() - 20;
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"one record fewer counted", Emf::patched(good, 52, 5)},
        {"more records counted", Emf::patched(good, 52, 99)},
        {"more bytes counted than the file has",
         Emf::patched(good, 48, std::uint32_t(good.size() + 40))},
        {"fewer bytes counted", Emf::patched(good, 48, std::uint32_t(eof_at))},
        {"slack after EOF", good + std::string(12, '\0')},
        {"a record of an unknown type", Emf(40, 40, 2).record(0x7777, {1, 2}).bytes()},
    };
    for (const Case& c : cases) {
        Picture p;
        ASSERT_NO_THROW(p = decode(c.bytes, 40, 40)) << c.what;
        EXPECT_EQ(p.width, 40) << c.what;
    }
    EXPECT_EQ(at(decode(Emf::patched(good, 52, 5), 40, 40), 20, 20), 0xFFFF0000u);
}

TEST(EmfRealFiles, GoodFilesDecode) {
    SKIP_WITHOUT_TESTDATA();
    std::vector<fs::path> files;
    for (const char* folder : {"libemf2svg/good", "libemf2svg/ea", "libuemf", "pillow"})
        for (const fs::path& f : files_in(testdata() / folder)) files.push_back(f);
    ASSERT_GT(files.size(), 100u);
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.string());
        Picture p;
        ASSERT_NO_THROW(p = decode(read_file(file), 369, 249));
        EXPECT_GT(p.width, 0);
        EXPECT_LE(p.width, 16384);
        EXPECT_GT(p.height, 0);
        EXPECT_EQ(p.pixels.size(), std::size_t(p.stored_width) * p.stored_height);
        // test-030 only selects stock objects.
        if (file.filename() == "test-030.emf") continue;
        const bool drawn = std::any_of(p.pixels.begin(), p.pixels.end(),
                                       [](std::uint32_t px) { return (px >> 24) != 0; });
        EXPECT_TRUE(drawn) << "something is drawn in the top-left region";
    }
}

TEST(EmfRealFiles, CorruptedFilesFailCleanly) {
    SKIP_WITHOUT_TESTDATA();
    // Damage that no reader can tell from content: a byte after the NUL that ends a font name
    // (otherwise the file is good/test-093.emf), a text's first letter turned into a lone
    // surrogate, which is drawn as a replacement character, and a BEGINPATH whose type became
    // one nobody defines, which is skipped as Windows skips it. Two more break only EMF+ records
    // inside comments (an object record, a record of an unknown type): what a comment holds
    // never makes a file invalid, and the EMF+ reader skips records it cannot read.
    const std::set<std::string> harmless = {
        "bad_corrupted_2014-12-07-140817.emf", "bad_corrupted_2016-02-02-210039.emf",
        "bad_corrupted_2014-12-07-160856.emf", "bad_corrupted_2014-12-07-163010.emf",
        "bad_corrupted_2017-02-12-010400.emf"};
    const auto files = files_in(testdata() / "libemf2svg/corrupted");
    ASSERT_EQ(files.size(), 21u);
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.string());
        const std::string bytes = read_file(file);
        if (harmless.count(file.filename().string())) {
            EXPECT_NO_THROW(decode(bytes, 369, 249));
            continue;
        }
        EXPECT_THROW(decode(bytes, 369, 249), DecodeError);
    }
}

TEST(EmfRealFiles, RecordsMatchLibUemfDump) {
    SKIP_WITHOUT_TESTDATA();
    const fs::path dump = testdata() / "libuemf/test_libuemf_ref_emf.txt.gz";
    const std::string command = "gzip -dc '" + dump.string() + "'";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) GTEST_SKIP() << "gzip is not available";
    std::vector<std::pair<std::uint32_t, std::uint32_t>> expected; // type, offset
    char line[4096];
    while (std::fgets(line, sizeof line, pipe.get())) {
        unsigned record, type, offset;
        char name[64];
        if (std::sscanf(line, "%63s record: %u type:%u offset: %u", name, &record, &type,
                        &offset) == 4)
            expected.emplace_back(type, offset);
    }
    ASSERT_GT(expected.size(), 1000u);
    const std::string bytes = read_file(testdata() / "libuemf/test_libuemf_ref.emf");
    const media::emf::Metafile metafile(bytes);
    ASSERT_EQ(metafile.records().size(), expected.size());
    const auto* base = metafile.records().front().data();
    for (std::size_t i = 0; i < expected.size(); ++i) {
        ASSERT_EQ(metafile.records()[i].type(), expected[i].first) << "record " << i;
        ASSERT_EQ(metafile.records()[i].data() - base, expected[i].second) << "record " << i;
    }
}

// Deterministic damage to real files: cut short, or bytes overwritten. Each copy either
// decodes or fails with DecodeError; a crash, hang or sanitizer report fails the run.
TEST(EmfRealFiles, MutatedCopiesNeverCrash) {
    SKIP_WITHOUT_TESTDATA();
    const char* sources[] = {"libemf2svg/good/test-001.emf", "libemf2svg/good/test-124.emf",
                             "libemf2svg/good/test-183.emf", "libemf2svg/ea/EA-test-file-003.emf",
                             "pillow/drawing.emf"};
    std::uint32_t seed = 12345;
    media_test::MutationOutcome outcome;
    for (const char* name : sources) {
        const std::string original = read_file(testdata() / name);
        ASSERT_FALSE(original.empty()) << name;
        media_test::decode_mutated_copies(original, 80, seed, outcome,
                                          [](const std::string& copy) { decode(copy, 369, 249); });
    }
    EXPECT_GT(outcome.failed, 0);
    EXPECT_GT(outcome.decoded, 0);
}

} // namespace
