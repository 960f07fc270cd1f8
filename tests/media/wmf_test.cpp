// Windows metafiles: fixtures assembled record by record, and real files from elsewhere.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <set>

#include "glyphs.hpp"
#include "gui_environment.hpp"
#include "media/decoders.hpp"
#include "media/symbol_font.hpp"
#include "media/wmf_records.hpp"
#include "mutations.hpp"
#include "text/sjis.hpp"
#include "wmf_builder.hpp"

namespace fs = std::filesystem;
using media::DecodeError;
using media::Picture;
using media_test::Wmf;

namespace {

constexpr std::uint32_t kRed = 0xFFFF0000u, kGrey = 0xFF808080u, kGreen = 0xFF00FF00u;

Picture decode(std::string_view bytes, int width, int height) {
    return media::decode_wmf(bytes, width, height, media::MetafileText::Draw);
}

std::uint32_t at(const Picture& p, int x, int y) {
    return p.pixels[std::size_t(y) * p.stored_width + x];
}

// A grey page over the whole frame, then a red rectangle; no pen. Rectangles list bottom,
// right, top, left. The red brush takes the slot the grey one left.
Wmf& red_rectangle(Wmf& w, int width, int height) {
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

std::string red_rectangle_file() {
    Wmf w(100, 50);
    return red_rectangle(w, 100, 50).bytes();
}

fs::path testdata() {
    return fs::path(SORANIKA_TESTDATA_DIR) / "wmf";
}

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

#define SKIP_WITHOUT_TESTDATA()                                                                    \
    if (!fs::exists(testdata())) GTEST_SKIP() << "no test files at " << testdata()

TEST(WmfFixture, PlaceableRectangleLandsOnItsPixels) {
    const Picture p = decode(red_rectangle_file(), 1000, 1000);
    ASSERT_EQ(p.width, 100);
    ASSERT_EQ(p.height, 50);
    ASSERT_EQ(p.stored_width, 100);
    ASSERT_EQ(p.pixels.size(), 100u * 50u);
    EXPECT_EQ(at(p, 30, 20), kRed);
    EXPECT_EQ(at(p, 58, 38), kRed);
    EXPECT_EQ(at(p, 5, 5), kGrey);
    EXPECT_EQ(at(p, 70, 45), kGrey);
}

// The frame is the placeable header's box at its units per inch, or without that header the
// first window extent in twips; the window records map the drawing onto it.
TEST(WmfFixture, FrameComesFromThePlaceableHeaderOrTheWindow) {
    struct Case {
        const char* what;
        Wmf file;
        int scale; // logical units per picture pixel
    };
    Case cases[] = {
        {"placeable, 96 units an inch", Wmf(100, 50, true, 96), 1},
        {"placeable, 1440 units an inch", Wmf(1500, 750, true, 1440), 15},
        {"no placeable header: twips", Wmf(1500, 750, false), 15},
    };
    for (Case& c : cases) {
        const std::uint16_t s = std::uint16_t(c.scale);
        red_rectangle(c.file, 100 * s, 50 * s);
        c.file.record(0x041B, {std::uint16_t(40 * s), std::uint16_t(60 * s), std::uint16_t(10 * s),
                               std::uint16_t(10 * s)});
        Picture p;
        ASSERT_NO_THROW(p = decode(c.file.bytes(), 1000, 1000)) << c.what;
        EXPECT_EQ(p.width, 100) << c.what;
        EXPECT_EQ(p.height, 50) << c.what;
        EXPECT_EQ(at(p, 30, 20), kRed) << c.what;
        EXPECT_EQ(at(p, 70, 45), kGrey) << c.what;
    }
}

TEST(WmfFixture, KeepsOnlyTheTopLeftClipRegion) {
    const std::string bytes = red_rectangle_file();
    const Picture whole = decode(bytes, 1000, 1000);
    const Picture part = decode(bytes, 25, 15);
    EXPECT_EQ(part.width, 100);
    EXPECT_EQ(part.height, 50);
    ASSERT_EQ(part.stored_width, 25);
    ASSERT_EQ(part.stored_height, 15);
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 25; ++x) ASSERT_EQ(at(part, x, y), at(whole, x, y)) << x << "," << y;
    const Picture none = decode(bytes, 0, 0);
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(none.width, 100);
}

// Header fields that writers get wrong are hints, not checks; functions nobody defines and
// escapes are skipped; a file too small in its object count still gets its objects.
TEST(WmfFixture, RealWorldLiesAndUnknownsStillPlay) {
    const std::string good = red_rectangle_file();
    Wmf with_unknowns(100, 50);
    with_unknowns.record(0x0999, {1, 2, 3}).record(0x0626, {15, 2, 0}); // unknown, escape
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"largest record claims gigabytes",
         Wmf::patched(Wmf::patched(good, 34, 0x4646), 36, 0x4646)},
        {"file size a word short", Wmf::patched(good, 28, std::uint16_t(good.size() / 2 - 12))},
        {"file size beyond the file", Wmf::patched(good, 30, 7)},
        {"no objects declared", Wmf::patched(good, 32, 0)},
        {"slack after EOF", good + std::string(10, '\x55')},
        {"unknown function and escape", red_rectangle(with_unknowns, 100, 50).bytes()},
    };
    for (const Case& c : cases) {
        Picture p;
        ASSERT_NO_THROW(p = decode(c.bytes, 100, 50)) << c.what;
        EXPECT_EQ(at(p, 30, 20), kRed) << c.what;
        EXPECT_EQ(at(p, 5, 5), kGrey) << c.what;
    }
}

TEST(WmfFixture, ObjectsTakeTheLowestFreeSlot) {
    Wmf w(40, 20);
    w.record(0x02FA, {5, 0, 0, 0, 0})           // slot 0: null pen
        .record(0x02FC, {0, 0x00FF, 0x0000, 0}) // slot 1: red
        .record(0x02FC, {0, 0x8080, 0x80, 0})   // slot 2: grey
        .record(0x012D, {0})
        .record(0x01F0, {1})                    // slot 1 free
        .record(0x02FC, {0, 0xFF00, 0x0000, 0}) // slot 1 again: green
        .record(0x012D, {1})
        .record(0x041B, {20, 20, 0, 0})
        .record(0x012D, {2})
        .record(0x041B, {20, 40, 0, 20});
    const Picture p = decode(w.bytes(), 40, 20);
    EXPECT_EQ(at(p, 10, 10), kGreen);
    EXPECT_EQ(at(p, 30, 10), kGrey);
}

TEST(WmfFixture, RegionsFillAndClip) {
    // Region (10, 5)-(30, 15): no chain, type 6, one scan with one piece.
    const std::vector<std::uint16_t> region = {0,  6,  0, 34, 1,  2,  10, 5,
                                               30, 15, 2, 5,  15, 10, 30, 2};
    Wmf w(40, 20);
    w.record(0x02FA, {5, 0, 0, 0, 0})
        .record(0x012D, {0})
        .record(0x02FC, {0, 0x00FF, 0x0000, 0}) // slot 1: red
        .record(0x06FF, region)                 // slot 2
        .record(0x0228, {2, 1});                // FILLREGION with red
    const Picture filled = decode(w.bytes(), 40, 20);
    EXPECT_EQ(at(filled, 20, 10), kRed);
    EXPECT_EQ(at(filled, 5, 10), 0u);
    EXPECT_EQ(at(filled, 20, 2), 0u);

    w.record(0x02FC, {0, 0x8080, 0x80, 0}) // slot 3: grey
        .record(0x012D, {3})
        .record(0x012C, {2}) // SELECTCLIPREGION
        .record(0x041B, {20, 40, 0, 0});
    const Picture clipped = decode(w.bytes(), 40, 20);
    EXPECT_EQ(at(clipped, 20, 10), kGrey);
    EXPECT_EQ(at(clipped, 35, 10), 0u) << "outside the clip region";
}

TEST(WmfFixture, StretchDibScalesABitmap) {
    // A 2x2 24-bit bottom-up DIB: bottom row blue, red; top row white, black.
    std::string dib;
    for (std::uint32_t v : {40u, 2u, 2u, 1u | (24u << 16), 0u, 16u, 0u, 0u, 0u, 0u})
        dib.append(reinterpret_cast<const char*>(&v), 4);
    const unsigned char pixels[] = {0xFF, 0, 0, 0, 0, 0xFF, 0, 0, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0};
    dib.append(reinterpret_cast<const char*>(pixels), sizeof pixels);
    Wmf w(20, 20);
    // STRETCHDIB: rop, usage, source height, width, y, x, height, width, y, x, bitmap.
    w.record(0x0F43, {0x0020, 0x00CC, 0, 2, 2, 0, 0, 20, 20, 0, 0}, dib);
    const Picture p = decode(w.bytes(), 20, 20);
    EXPECT_EQ(at(p, 3, 3), 0xFFFFFFFFu) << "top left is white";
    EXPECT_EQ(at(p, 16, 3), 0xFF000000u) << "top right is black";
    EXPECT_EQ(at(p, 3, 16), 0xFF0000FFu) << "bottom left is blue";
    EXPECT_EQ(at(p, 16, 16), 0xFFFF0000u) << "bottom right is red";
}

// Pattern brushes fill with their bitmap's colours: a DIB where the style says an old bitmap
// (as real writers do), an old 24-bit bitmap there, and a monochrome old bitmap in the record
// made for it, which draws black on white.
TEST(WmfFixture, PatternBrushesFillWithTheirBitmap) {
    const auto words = [](std::initializer_list<std::uint32_t> values, int size) {
        std::string out;
        for (std::uint32_t v : values) out.append(reinterpret_cast<const char*>(&v), size);
        return out;
    };
    // 2x2 checks, red and blue, as a bottom-up 24-bit DIB and as a top-down Bitmap16.
    const std::string dib = words({40, 2, 2, 1 | (24 << 16), 0, 16, 0, 0, 0, 0}, 4) +
                            words({0xFF0000, 0x0000FF}, 3) + std::string(2, '\0') +
                            words({0x0000FF, 0xFF0000}, 3) + std::string(2, '\0');
    const std::string bitmap16 =
        words({0, 2, 2, 6, 1 | (24 << 8)}, 2) + words({0xFF0000, 0x0000FF, 0x0000FF, 0xFF0000}, 3);
    // Monochrome: rows of one word, 0 bits black and 1 bits white; an unused pointer and 18
    // reserved bytes before the bits.
    const std::string mono =
        words({0, 2, 2, 2, 1 | (1 << 8)}, 2) + std::string(22, '\0') + words({0x40, 0x80}, 2);
    struct Case {
        const char* what;
        std::uint16_t function;
        std::vector<std::uint16_t> params;
        std::string bitmap;
        std::set<std::uint32_t> colours;
    };
    const std::set<std::uint32_t> red_blue = {0xFFFF0000u, 0xFF0000FFu};
    const Case cases[] = {
        {"BS_PATTERN with a DIB", 0x0142, {3, 0}, dib, red_blue},
        {"BS_DIBPATTERNPT", 0x0142, {5, 0}, dib, red_blue},
        {"BS_PATTERN with an old bitmap", 0x0142, {3, 0}, bitmap16, red_blue},
        {"CREATEPATTERNBRUSH, monochrome", 0x01F9, {}, mono, {0xFF000000u, 0xFFFFFFFFu}},
    };
    for (const Case& c : cases) {
        Wmf w(20, 20);
        w.record(0x02FA, {5, 0, 0, 0, 0})
            .record(0x012D, {0})
            .record(c.function, c.params, c.bitmap)
            .record(0x012D, {1})
            .record(0x041B, {20, 20, 0, 0});
        Picture p;
        ASSERT_NO_THROW(p = decode(w.bytes(), 20, 20)) << c.what;
        std::set<std::uint32_t> seen;
        for (int y = 4; y < 16; ++y)
            for (int x = 4; x < 16; ++x) seen.insert(at(p, x, y));
        EXPECT_EQ(seen, c.colours) << c.what;
    }
}

// A Japanese caption: 8-bit text and face name in code page 932, drawn with the IPA font that
// matches the face; a face only marked Shift-JIS gets the one its pitch and family ask for.
TEST(WmfFixture, JapaneseTextUsesTheMatchingIpaFont) {
    struct Case {
        const char* face;
        std::uint8_t pitch_and_family;
        const char* family;
        const char* other; // a font the glyphs must not come from
    };
    const Case cases[] = {
        {"ＭＳ ゴシック", 0x31, "IPAGothic", "IPAMincho"},
        {"ＭＳ Ｐゴシック", 0x22, "IPAPGothic", "IPAPMincho"},
        {"ＭＳ 明朝", 0x11, "IPAMincho", "IPAGothic"},
        {"MS PMincho", 0x12, "IPAPMincho", "IPAPGothic"},
        {"HGSeikaishotaiPRO", 0x11, "IPAMincho", "IPAGothic"},
    };
    const QString caption = QStringLiteral("あいうえお");
    const std::string bytes = text::sjis("あいうえお");
    for (const Case& c : cases) {
        Wmf w(200, 40);
        const std::uint16_t flags = std::uint16_t(c.pitch_and_family << 8);
        w.record(0x02FB, {std::uint16_t(-32), 0, 0, 0, 400, 0, 128 << 8, 0, flags},
                 text::sjis(c.face) + '\0')
            .record(0x012D, {0})
            .record(0x0102, {1}) // transparent background
            .record(0x0A32, {4, 4, std::uint16_t(bytes.size()), 0}, bytes);
        const Picture p = decode(w.bytes(), 200, 40);
        const QImage same = media_test::drawn_directly(c.family, 32, caption, {200, 40}, {4, 4});
        const QImage other = media_test::drawn_directly(c.other, 32, caption, {200, 40}, {4, 4});
        ASSERT_GT(media_test::inked(same), 200) << c.face;
        EXPECT_LT(media_test::differing(p, same), media_test::inked(same) / 50) << c.face;
        EXPECT_GT(media_test::differing(p, other), media_test::inked(same) / 10) << c.face;
    }
}

// Formula editors write Greek letters and signs as bytes in the Symbol face's own encoding, with
// the Symbol or the default character set; they must show as those signs, not as the Latin
// letters or the double-byte characters of the same codes.
TEST(WmfFixture, SymbolFaceTextShowsItsSigns) {
    const std::string bytes = "a\xB1\x62\xE9"; // alpha, plus-minus, beta, a bracket's top piece
    for (const std::uint16_t charset : {2, 1}) {
        Wmf w(200, 40);
        w.record(0x02FB,
                 {std::uint16_t(-32), 0, 0, 0, 400, 0, std::uint16_t(charset << 8), 0, 0x12 << 8},
                 std::string("Symbol") + '\0')
            .record(0x012D, {0})
            .record(0x0102, {1})
            .record(0x0A32, {4, 4, std::uint16_t(bytes.size()), 0}, bytes);
        const Picture p = decode(w.bytes(), 200, 40);
        const QImage signs = media_test::drawn_directly(media::emf::kSymbolStandIn, 32,
                                                        QStringLiteral(u"α±β⎡"), {200, 40}, {4, 4});
        const QImage latin = media_test::drawn_directly(
            media::emf::kSymbolStandIn, 32, QString::fromLatin1(bytes), {200, 40}, {4, 4});
        ASSERT_GT(media_test::inked(signs), 200);
        EXPECT_LT(media_test::differing(p, signs), media_test::inked(signs) / 50) << charset;
        EXPECT_GT(media_test::differing(p, latin), media_test::inked(signs) / 10) << charset;
    }
}

TEST(WmfFixture, DamagedFilesFail) {
    Wmf w(100, 50);
    const std::string good = red_rectangle(w, 100, 50).bytes();
    ASSERT_NO_THROW(decode(good, 100, 50));
    const std::size_t first = w.first_record();
    const auto cut = [&](std::size_t less) { return good.substr(0, good.size() - less); };
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"empty", ""},
        {"only the placeable header", good.substr(0, 22)},
        {"cut inside the header", good.substr(0, 30)},
        {"not a metafile type", Wmf::patched(good, 22, 7)},
        {"wrong header size", Wmf::patched(good, 24, 12)},
        {"record of size zero", Wmf::patched(good, first, 0)},
        {"record past the end", Wmf::patched(good, first, 0x7FFF)},
        {"record size beyond 32 bits of words", Wmf::patched(good, first + 2, 0x7FFF)},
        {"cut before EOF", cut(6)},
        {"cut inside a record", cut(9)},
        {"polygon longer than its record", Wmf(10, 10).record(0x0324, {500, 1, 1}).bytes()},
        {"absurd picture size", Wmf::patched(Wmf::patched(good, 10, 32000), 14, 1)},
        {"empty frame", Wmf::patched(good, 10, 0)},
    };
    for (const Case& c : cases) {
        try {
            decode(c.bytes, 100, 50);
            ADD_FAILURE() << c.what << ": decoded";
        } catch (const DecodeError& error) {
            EXPECT_STREQ(error.what(), "メタファイルが有効ではありません") << c.what;
        }
    }
}

TEST(WmfRealFiles, RealWorldFilesDecode) {
    SKIP_WITHOUT_TESTDATA();
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(testdata()))
        if (entry.path().extension() == ".wmf") files.push_back(entry.path());
    ASSERT_EQ(files.size(), 19u);
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.string());
        Picture p;
        ASSERT_NO_THROW(p = decode(read_file(file), 369, 249));
        EXPECT_GT(p.width, 0);
        EXPECT_GT(p.height, 0);
        EXPECT_EQ(p.pixels.size(), std::size_t(p.stored_width) * p.stored_height);
        const bool drawn = std::any_of(p.pixels.begin(), p.pixels.end(),
                                       [](std::uint32_t px) { return (px >> 24) != 0; });
        EXPECT_TRUE(drawn) << "something is drawn in the top-left region";
    }
}

TEST(WmfRealFiles, SizesAtTheScreensResolution) {
    SKIP_WITHOUT_TESTDATA();
    // Pillow renders drawing.wmf at 72 dpi into drawing_wmf_ref.png (82 x 82).
    const Picture p = decode(read_file(testdata() / "pillow/drawing.wmf"), 369, 249);
    EXPECT_NEAR(p.width, 82 * 96 / 72, 1);
    EXPECT_NEAR(p.height, 82 * 96 / 72, 1);
}

TEST(WmfRealFiles, RecordsMatchLibUemfDump) {
    SKIP_WITHOUT_TESTDATA();
    std::unique_ptr<FILE, int (*)(FILE*)> dump(
        std::fopen((testdata() / "libuemf/test_libuemf_ref_wmf.txt").c_str(), "r"), std::fclose);
    ASSERT_TRUE(dump);
    struct Expected {
        unsigned type, offset, size;
    };
    std::vector<Expected> expected;
    char line[4096];
    while (std::fgets(line, sizeof line, dump.get())) {
        unsigned record, type, offset, size;
        char name[64];
        if (std::sscanf(line, "%63s record: %u type:%u offset: %u rsize: %u", name, &record, &type,
                        &offset, &size) == 5)
            expected.push_back({type, offset, size});
    }
    ASSERT_GT(expected.size(), 1000u);
    expected.pop_back(); // EOF ends the chain and is not kept
    const std::string bytes = read_file(testdata() / "libuemf/test_libuemf_ref.wmf");
    const media::wmf::Metafile metafile(bytes);
    ASSERT_EQ(metafile.records().size(), expected.size());
    const unsigned char* base = metafile.records().front().data() - expected.front().offset;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const auto& r = metafile.records()[i];
        ASSERT_EQ(r.type() & 0xFF, expected[i].type) << "record " << i;
        ASSERT_EQ(r.data() - base, expected[i].offset) << "record " << i;
        ASSERT_EQ(r.size(), expected[i].size) << "record " << i;
    }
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
        media_test::decode_mutated_copies(original, 60, seed, outcome,
                                          [](const std::string& copy) { decode(copy, 369, 249); });
    }
    EXPECT_GT(outcome.failed, 0);
    EXPECT_GT(outcome.decoded, 0);
}

} // namespace
