// Bitmaps and icons: real files from several sources, and small files built here whose every
// pixel and every byte of layout is known.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "media/decoders.hpp"

namespace {

namespace fs = std::filesystem;
using media::DecodeError;
using media::Picture;

// Set by the build. The folder may be absent at run time, so tests of real files check for it
// first.
const fs::path kTestdata = fs::path(SORANIKA_TESTDATA_DIR);

// Use it directly in a test body: GTEST_SKIP returns from the function it stands in, so inside a
// helper it would leave only the helper.
#define SKIP_WITHOUT_TESTDATA()                                                                    \
    if (!fs::is_directory(kTestdata)) GTEST_SKIP() << "no test files at " << kTestdata

// Binary mode keeps the bytes unchanged on every platform. A file that can't be opened gives an
// empty string, so a wrong path shows up later as a decoding error.
std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The extension must be given in lower case with its dot, as in ".bmp". Throws if the directory
// doesn't exist.
std::vector<fs::path> files_in(const fs::path& dir, const std::string& extension) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        std::string ext = entry.path().extension().string();
        // The cast to unsigned char comes first because tolower is undefined for negative char
        // values.
        for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (ext == extension) found.push_back(entry.path());
    }
    return found;
}

// Little-endian: 0x1234 becomes the bytes 34 12. Bits above the sixteenth are dropped.
void put16(std::string& s, unsigned v) {
    s += char(v & 0xFF), s += char(v >> 8 & 0xFF);
}
void put32(std::string& s, unsigned v) {
    put16(s, v & 0xFFFF), put16(s, v >> 16);
}

// A BITMAPINFOHEADER (and for a .bmp, the file header before it) around given pixel data.
std::string info_header(int width, int height, int bits, unsigned compression, int colours) {
    std::string h;
    // A negative height passes through the unsigned cast as two's complement: -2 is written as FE
    // FF FF FF, which marks rows stored top first.
    put32(h, 40), put32(h, unsigned(width)), put32(h, unsigned(height)), put16(h, 1);
    put16(h, unsigned(bits)), put32(h, compression), put32(h, 0), put32(h, 2835);
    put32(h, 2835), put32(h, unsigned(colours)), put32(h, 0);
    return h;
}

// Nothing is padded here, so the caller's data must already hold whole 4-byte rows or complete RLE
// codes. Palette entries are 0x00RRGGBB, which little-endian order turns into the blue, green,
// red, zero that the format wants.
std::string bmp_file(int width, int height, int bits, unsigned compression,
                     const std::vector<std::uint32_t>& palette, const std::string& data) {
    std::string dib = info_header(width, height, bits, compression, int(palette.size()));
    for (std::uint32_t c : palette) put32(dib, c);
    std::string file = "BM";
    put32(file, unsigned(14 + dib.size() + data.size())), put32(file, 0);
    // Pixel data follows the palette directly: with four colours it starts at 14 + 40 + 16 = 70.
    put32(file, unsigned(14 + dib.size()));
    return file + dib + data;
}

std::string qt_saved(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes.toStdString();
}

// A 5 x 4 picture with a different colour in every pixel.
QImage numbered_picture() {
    // The channels stay within 0..255: red reaches 200, green 180, and blue falls to 255 - 4 * 3 *
    // 10 = 135. RGB32 pixels read back with alpha 255, so they compare directly with decoded ones.
    QImage image(5, 4, QImage::Format_RGB32);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) image.setPixel(x, y, qRgb(x * 50, y * 60, 255 - x * y * 10));
    return image;
}

TEST(Bmp, PixelsAndClipFromAQtWrittenFile) {
    const QImage image = numbered_picture();
    const std::string bytes = qt_saved(image, "bmp");
    // The limits are an exact fit, a cut both ways, a cut in width only, more room than needed,
    // and none at all, where the pixel list must be empty.
    for (auto [w, h] : {std::pair{5, 4}, {3, 2}, {1, 4}, {369, 249}, {0, 0}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        const Picture p = media::decode_bmp(bytes, w, h);
        EXPECT_EQ(p.width, 5);
        EXPECT_EQ(p.height, 4);
        // The stored sizes are asserted, not just expected, because the loops below index the
        // pixels with them.
        ASSERT_EQ(p.stored_width, std::min(w, 5));
        ASSERT_EQ(p.stored_height, std::min(h, 4));
        ASSERT_EQ(p.pixels.size(), std::size_t(p.stored_width) * p.stored_height);
        for (int y = 0; y < p.stored_height; ++y)
            for (int x = 0; x < p.stored_width; ++x)
                EXPECT_EQ(p.pixels[y * p.stored_width + x], image.pixel(x, y));
    }
}

TEST(Bmp, TopDownAndRleBitmapsDecode) {
    // Index 0 is used by neither picture, so a pixel that was never written would stand out as
    // black.
    const std::vector<std::uint32_t> palette = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
    // 4 x 2, 8 bits, rows stored top first (negative height), each padded to 4 bytes.
    const std::string top_down = bmp_file(4, -2, 8, 0, palette, std::string("\1\1\2\2\3\3\3\3", 8));
    // The same picture in RLE8, bottom row first: a run, an absolute run, end of bitmap.
    const std::string rle =
        bmp_file(4, 2, 8, 1, palette, std::string("\4\3\0\0\0\4\1\1\2\2\0\1", 12));
    for (const std::string& bytes : {top_down, rle}) {
        const Picture p = media::decode_bmp(bytes, 4, 2);
        // Indices 1 1 2 2 over 3 3 3 3, with alpha set to 255. In the RLE data, 4 3 is four pixels
        // of index 3, 0 0 ends the row, 0 4 announces the four literal indices 1 1 2 2, and 0 1
        // ends the bitmap.
        const std::vector<std::uint32_t> want = {0xFFFF0000, 0xFFFF0000, 0xFF00FF00, 0xFF00FF00,
                                                 0xFF0000FF, 0xFF0000FF, 0xFF0000FF, 0xFF0000FF};
        EXPECT_EQ(p.pixels, want);
    }
}

// Qt's reader calls each of these a success and invents the missing pixels.
TEST(Bmp, DamagedLayoutFails) {
    const std::vector<std::uint32_t> palette = {0x000000, 0xFFFFFF};
    const std::string whole = qt_saved(numbered_picture(), "bmp");
    // The escapes are octal, so \11 is a run of 9 in a row of 4. In the delta case, 0 2 7 0 moves
    // 7 pixels right in the same narrow row. The strings hold zero bytes, so each is built with
    // its length.
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"cut in the pixel rows", whole.substr(0, whole.size() - 3)},
        {"cut in the header", whole.substr(0, 30)},
        {"empty", ""},
        {"not a bitmap", "GIF89a and more bytes than a header needs"},
        {"run past its row", bmp_file(4, 1, 8, 1, palette, std::string("\11\1\0\1", 4))},
        {"run below the last row", bmp_file(4, 1, 8, 1, palette, std::string("\4\1\0\0\4\1", 6))},
        {"delta out of the picture", bmp_file(4, 1, 8, 1, palette, std::string("\0\2\7\0\0\1", 6))},
        {"RLE data ends early", bmp_file(4, 2, 8, 1, palette, std::string("\4\1\0\0", 4))},
        {"absolute run cut", bmp_file(4, 1, 8, 1, palette, std::string("\0\4\1\1", 4))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A try block instead of EXPECT_THROW, because the message is checked too. An exception of
        // another type escapes and fails the test.
        try {
            media::decode_bmp(c.bytes, 369, 249);
            ADD_FAILURE() << "decoded";
        } catch (const DecodeError& e) {
            EXPECT_STREQ(e.what(), "ビットマップ イメージが有効ではありません");
        }
    }
}

TEST(Bmp, AbsurdSizeIsRefusedBeforeDecoding) {
    // At 3 bytes a pixel this claims 10.8 billion bytes, more than 32 bits can count, while the
    // file holds 64.
    const std::string huge = bmp_file(60000, 60000, 24, 0, {}, std::string(64, '\0'));
    EXPECT_THROW(media::decode_bmp(huge, 369, 249), DecodeError);
}

TEST(BmpFiles, GoodFilesDecodeBrokenFail) {
    SKIP_WITHOUT_TESTDATA();
    const fs::path dir = kTestdata / "bmp";
    const std::vector<std::string> broken = {"corrupt.bmp", "corrupt_clut.bmp",
                                             "hopper_rle8_row_overflow.bmp", "shortfile.bmp"};
    for (const fs::path& path : files_in(dir, ".bmp")) {
        const std::string name = path.filename().string();
        // The name of the folder directly above the file, which sorts the suites' files into
        // groups.
        const std::string group = path.parent_path().filename().string();
        SCOPED_TRACE(path.string());
        const std::string bytes = read_file(path);
        // Tested before the groups, so a file named here must fail even if it lies in a group
        // where either result is accepted.
        if (std::find(broken.begin(), broken.end(), name) != broken.end()) {
            EXPECT_THROW(media::decode_bmp(bytes, 369, 249), DecodeError);
        } else if (group == "b" || group == "q" || group == "x" || name == "l2rgb_read.bmp" ||
                   name == "crash-signed-char.bmp") {
            try { // either way, but cleanly
                media::decode_bmp(bytes, 369, 249);
            } catch (const DecodeError&) {
            }
        } else {
            const Picture p = media::decode_bmp(bytes, 369, 249);
            EXPECT_GT(p.width, 0);
            EXPECT_EQ(p.stored_width, std::min(p.width, 369));
            EXPECT_EQ(p.stored_height, std::min(p.height, 249));
        }
    }
    // These two name their files, so they fail if the files are gone, which the loop wouldn't
    // notice. The width 640 also shows that the full size is reported, not the 369 kept.
    EXPECT_EQ(media::decode_bmp(read_file(dir / "bmpsuite/g/pal8w125.bmp"), 369, 249).height, 62);
    EXPECT_EQ(media::decode_bmp(read_file(dir / "qt/4bpp-rle.bmp"), 369, 249).width, 640);
}

// An icon image entry: a bitmap (XOR image of one colour, AND mask with the top-left pixel
// transparent) or a PNG.
struct IconImage {
    int size;
    int bits; // 4 or 32; 0 for PNG
    QRgb colour;
};

// The header gives twice the height because the mask rows follow the colour rows in the same
// bitmap. The size must be even, since a 4-bit row is filled two pixels to the byte.
std::string dib_entry(const IconImage& image) {
    const int n = image.size;
    std::string dib = info_header(n, n * 2, image.bits, 0, image.bits == 4 ? 16 : 0);
    if (image.bits == 4) {
        // Palette entry 1 is the colour, the others black. Each byte 0x11 is then two pixels of
        // index 1.
        put32(dib, 0), put32(dib, image.colour & 0xFFFFFF);
        for (int i = 2; i < 16; ++i) put32(dib, 0);
        // Rows round up to 4 bytes: 20 pixels need 10 bytes and take 12.
        const int stride = (n * 4 + 31) / 32 * 4;
        for (int y = 0; y < n; ++y)
            dib += std::string(n / 2, '\x11') + std::string(stride - n / 2, '\0');
    } else {
        for (int i = 0; i < n * n; ++i) put32(dib, (image.colour & 0xFFFFFF) | 0xFF000000);
    }
    // One bit a pixel, rounded up to 4 bytes: 16 pixels take 4 bytes, 48 take 8.
    const int mask_stride = (n + 31) / 32 * 4;
    for (int y = 0; y < n; ++y) { // bottom row first, so the top row is the last one
        std::string row(mask_stride, '\0');
        // The highest bit of a row's first byte is its leftmost pixel; a set bit means
        // transparent.
        if (y == n - 1) row[0] = '\x80';
        dib += row;
    }
    return dib;
}

std::string icon_file(const std::vector<IconImage>& images) {
    std::vector<std::string> data;
    for (const IconImage& image : images) {
        if (image.bits != 0) {
            data.push_back(dib_entry(image));
        } else {
            QImage png(image.size, image.size, QImage::Format_ARGB32);
            png.fill(image.colour);
            data.push_back(qt_saved(png, "png"));
        }
    }
    std::string file;
    put16(file, 0), put16(file, 1), put16(file, unsigned(images.size()));
    // Image data starts after the 6-byte header and 16 bytes for each entry: 38 for two images.
    // The data must be appended in the same order as the entries.
    std::size_t offset = 6 + 16 * images.size();
    for (std::size_t i = 0; i < images.size(); ++i) {
        // A size of 256 doesn't fit in the byte and becomes 0, which is how the format writes 256.
        file += char(images[i].size & 0xFF), file += char(images[i].size & 0xFF);
        file += std::string(2, '\0');
        put16(file, 1), put16(file, 0); // planes; bit count left 0 as many writers do
        put32(file, unsigned(data[i].size())), put32(file, unsigned(offset));
        offset += data[i].size();
    }
    for (const std::string& d : data) file += d;
    return file;
}

TEST(Ico, ChoosesTheImageWindowsUsesForItsStandardSize) {
    // One colour for each entry, so the decoded colour tells which was chosen. 16 and 48 both lie
    // 16 away from 32: the 48 wins there although it has only 4 bits, so size counts before depth.
    const QRgb red = qRgb(255, 0, 0), green = qRgb(0, 255, 0), blue = qRgb(0, 0, 255);
    struct Case {
        const char* what;
        std::vector<IconImage> images;
        int size;
        QRgb colour;
    } cases[] = {
        {"32 over 16 and 48", {{16, 32, red}, {48, 32, red}, {32, 32, green}}, 32, green},
        {"deeper of two 32s", {{32, 4, red}, {32, 32, green}, {32, 4, blue}}, 32, green},
        {"larger on a tie", {{16, 32, red}, {48, 4, blue}}, 48, blue},
        {"nearest", {{256, 0, red}, {24, 4, blue}, {16, 32, green}}, 24, blue},
        {"PNG entry", {{16, 4, red}, {32, 0, green}}, 32, green},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Picture p = media::decode_ico(icon_file(c.images), 369, 249);
        ASSERT_EQ(p.width, c.size);
        ASSERT_EQ(p.height, c.size);
        // The last pixel is compared because the mask makes the first one transparent.
        EXPECT_EQ(p.pixels[p.stored_width * p.stored_height - 1], c.colour | 0xFF000000);
    }
}

TEST(Ico, AndMaskMakesPixelsTransparent) {
    const Picture p = media::decode_ico(icon_file({{32, 4, qRgb(0, 0, 255)}}), 2, 2);
    ASSERT_EQ(p.stored_width, 2);
    // Only alpha is checked; the colour under a masked pixel is left open.
    EXPECT_EQ(p.pixels[0] >> 24, 0u);    // masked: top-left
    EXPECT_EQ(p.pixels[1], 0xFF0000FFu); // its neighbour keeps the colour
    EXPECT_EQ(p.pixels[2], 0xFF0000FFu);
}

TEST(Ico, DamagedFilesFail) {
    const std::string good = icon_file({{32, 32, qRgb(1, 2, 3)}});
    std::string huge_bitmap = good;
    // The only image starts at 6 + 16 = 22, and its width lies 4 bytes into the header.
    huge_bitmap[22 + 4] = '\xFF', huge_bitmap[22 + 5] = '\x7F'; // bitmap width 32767
    std::string many_entries = good;
    // The entry count becomes 65535, a directory of about a million bytes.
    many_entries[4] = '\xFF', many_entries[5] = '\xFF';
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"cut in the mask", good.substr(0, good.size() - 10)},
        {"cut in the directory", good.substr(0, 12)},
        {"no entries", std::string("\0\0\1\0\0\0", 6)},
        {"more entries than bytes", many_entries},
        {"bitmap larger than its data", huge_bitmap},
        {"a bitmap file, not an icon", qt_saved(numbered_picture(), "bmp")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_THROW(media::decode_ico(c.bytes, 369, 249), DecodeError);
    }
}

TEST(IcoFiles, GoodFilesDecodeBrokenFail) {
    SKIP_WITHOUT_TESTDATA();
    const fs::path dir = kTestdata / "ico";
    const std::vector<std::string> broken = {"35floppy.ico", "no_cursors.cur",
                                             "decompression_bomb.ico", "hopper_unexpected.ico"};
    std::vector<fs::path> paths = files_in(dir, ".ico");
    // Cursors go through the same decoder as icons.
    for (const fs::path& cur : files_in(dir, ".cur")) paths.push_back(cur);
    for (const fs::path& path : paths) {
        const std::string name = path.filename().string();
        SCOPED_TRACE(path.string());
        const std::string bytes = read_file(path);
        if (std::find(broken.begin(), broken.end(), name) != broken.end()) {
            EXPECT_THROW(media::decode_ico(bytes, 369, 249), DecodeError);
            continue;
        }
        const Picture p = media::decode_ico(bytes, 369, 249);
        EXPECT_FALSE(p.empty());
    }
    // 18 images from 16 to 256 pixels: the 32 x 32 one is shown.
    EXPECT_EQ(media::decode_ico(read_file(dir / "winfile/winfile.ico"), 369, 249).width, 32);
    // The width reported is the full 103, although only 50 columns may be stored.
    EXPECT_EQ(media::decode_ico(read_file(dir / "qt/valid/trolltechlogo_tiny.ico"), 50, 50).width,
              103);
}

} // namespace
