// Teachers' pictures: every format is known by its first bytes and its size read from the
// header alone; what the libraries decode is the picture that was written; photos become JPEG
// and drawings or pictures with transparency BMP, which the program's own decoders read back;
// large pictures are shrunk to the box, and refused before decoding when they are far too large.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "editor/picture_codec.hpp"
#include "editor/pictures.hpp"
#include "media/picture.hpp"
#include "picture_files.hpp"

namespace soranika_test {
namespace {

using namespace editor::pictures;
using namespace picture_files;
using ::testing::HasSubstr;

// Decodes with the program's own decoder and repacks the result as Pixels, so it can be checked
// like the editor's pictures.
Pixels program_reads(const std::string& bytes, media::PictureFormat format) {
    const media::Picture p =
        media::decode_picture(format, bytes, 100000, 100000, media::MetafileText::Skip);
    return {p.stored_width, p.stored_height, p.pixels};
}

// The largest difference of one channel between two pictures of the same size.
int difference(const Pixels& a, const Pixels& b) {
    EXPECT_EQ(a.width, b.width);
    EXPECT_EQ(a.height, b.height);
    int worst = 0;
    // The loop stops at the shorter picture, so a wrong size is reported above without reading
    // past an end. Alpha counts like the colours: 0xFF102030 against 0xFF122030 gives 2.
    for (std::size_t i = 0; i < std::min(a.argb.size(), b.argb.size()); ++i)
        for (int shift : {24, 16, 8, 0})
            worst = std::max(
                worst, std::abs(int(a.argb[i] >> shift & 0xFF) - int(b.argb[i] >> shift & 0xFF)));
    return worst;
}

TEST(Pictures, FormatsAndSizesAreReadFromTheHeaderAlone) {
    const Pixels photo = gradient(37, 23), drawing = stripes(40, 20, true);
    struct Case {
        const char* what;
        std::string bytes;
        Format format;
        int width, height;
    };
    // A size of 0 x 0 stands for a format recognised without a readable size, or for no format at
    // all. Byte strings with embedded zeros are given their length, since a plain literal would
    // end at the first zero. The AVIF case also lists the brand mif1, as the HEIC junk further
    // down does, so that brand alone must not make a file HEIC.
    const Case cases[] = {
        {"PNG", png_file(photo), Format::Png, 37, 23},
        {"GIF", gif_file(drawing), Format::Gif, 40, 20},
        {"WebP lossy (VP8)", webp_file(photo, false), Format::Webp, 37, 23},
        {"WebP lossless (VP8L)", webp_file(drawing, true), Format::Webp, 40, 20},
        {"WebP lossy with alpha (VP8X)", webp_file(drawing, false), Format::Webp, 40, 20},
        {"JPEG", encode_jpeg(photo), Format::Jpeg, 37, 23},
        {"BMP, 24 bits", encode_bmp(photo), Format::Bmp, 37, 23},
        {"BMP, 8 bits", encode_bmp(stripes(40, 20)), Format::Bmp, 40, 20},
        {"HEIC", heic_file(photo), Format::Heic, 37, 23},
        {"ICO", std::string("\0\0\1\0\1\0", 6), Format::Ico, 0, 0},
        {"placeable WMF", "\xD7\xCD\xC6\x9A" + std::string(40, '\0'), Format::Wmf, 0, 0},
        {"text", "どうぶつの え", Format::Unknown, 0, 0},
        {"empty", "", Format::Unknown, 0, 0},
        {"PNG cut after its signature", "\x89PNG\r\n\x1A\n", Format::Png, 0, 0},
        {"JPEG cut before its frame", "\xFF\xD8\xFF\xE0\x00\x10JFIF", Format::Jpeg, 0, 0},
        {"AVIF (no HEIC)",
         std::string("\0\0\0\x1C"
                     "ftypavif\0\0\0\0avifmif1miaf",
                     28),
         Format::Unknown, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The format is checked as well as the emptiness, so that the case "empty", which expects
        // Unknown, still runs.
        if (c.bytes.empty() && c.format == Format::Heic) continue; // no HEVC encoder here
        const Header h = sniff(c.bytes);
        EXPECT_EQ(h.format, c.format);
        EXPECT_EQ(h.width, c.width);
        EXPECT_EQ(h.height, c.height);
    }
}

TEST(Pictures, WhatIsDecodedIsWhatWasWritten) {
    const Pixels photo = gradient(37, 23), drawing = stripes(40, 20, true);
    struct Case {
        const char* what;
        std::string bytes;
        // This is a reference, so photo and drawing must outlive the table.
        const Pixels& expected;
        // The largest channel difference allowed; 0 asks for an exact match and also selects how
        // transparent pixels are compared below.
        int tolerance;
    };
    const Case cases[] = {
        {"PNG with alpha", png_file(drawing), drawing, 0},
        {"PNG photo", png_file(photo), photo, 0},
        {"GIF with a transparent colour", gif_file(drawing), drawing, 0},
        {"interlaced GIF", gif_file(drawing, true), drawing, 0},
        {"lossless WebP", webp_file(drawing, true), drawing, 0},
        {"lossy WebP", webp_file(photo, false), photo, 40},
        {"HEIC", heic_file(photo), photo, 40},
        {"BMP", encode_bmp(photo), photo, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.bytes.empty()) continue; // no HEVC encoder here
        Pixels decoded = read_pixels(sniff(c.bytes), c.bytes);
        // A copy, because both sides are changed before the comparison and several cases share one
        // expected picture.
        Pixels expected = c.expected;
        if (c.tolerance) { // lossy: compared on white, where transparency no longer counts
            flatten(decoded);
            flatten(expected);
        } else {
            // A transparent pixel's colour is not kept by every format.
            for (auto* p : {&decoded, &expected})
                for (std::uint32_t& px : p->argb)
                    if (px >> 24 == 0) px = 0;
        }
        EXPECT_LE(difference(decoded, expected), c.tolerance);
    }
}

TEST(Pictures, PhotosBecomeJpegAndDrawingsOrTransparencyBmpThatTheProgramReads) {
    struct Case {
        const char* what;
        Pixels pixels;
        bool shrink;
        const char* extension;
        int width, height;
    };
    // The shrunk sizes come from a box of 369 x 249: 2400 x 1800 is limited by its height, and
    // 2400 * 249 / 1800 gives 332. In the large drawing, each new row covers about 4.016 old ones,
    // so stripes four rows high blend into mixed shades and a JPEG is expected. Without shrinking,
    // 400 x 300 stays larger than the box.
    const Case cases[] = {
        {"a photo", gradient(300, 200), false, ".jpg", 300, 200},
        {"a drawing", stripes(300, 200), false, ".bmp", 300, 200},
        {"a drawing with transparency", stripes(300, 200, true), false, ".bmp", 300, 200},
        {"a photo with transparency",
         [] {
             Pixels p = gradient(300, 200);
             // One half-transparent pixel among 60,000 is enough to turn the photo into a BMP.
             p.argb[0] = 0x80FFFFFF;
             return p;
         }(),
         false, ".bmp", 300, 200},
        {"a large photo, shrunk", gradient(2400, 1800), true, ".jpg", 332, 249},
        {"a large drawing, shrunk", stripes(1000, 1000), true, ".jpg", 249, 249},
        {"a large drawing with transparency, shrunk", stripes(738, 100, true), true, ".bmp", 369,
         50},
        {"a large photo kept as it is", gradient(400, 300), false, ".jpg", 400, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Converted out = convert(c.pixels, c.shrink);
        EXPECT_EQ(out.extension, c.extension);
        // The extension chooses the decoder, so bytes that don't match their extension fail here
        // too.
        const Pixels read =
            program_reads(out.bytes, out.extension == ".jpg" ? media::PictureFormat::Jpeg
                                                             : media::PictureFormat::Bmp);
        EXPECT_EQ(read.width, c.width);
        EXPECT_EQ(read.height, c.height);
    }
    // A drawing's BMP is exact and small: 8 bits a pixel; transparency is white.
    const Converted drawing = convert(stripes(40, 20, true), false);
    // 40 x 20 pixels at one byte each make 800 bytes, and 1,100 leaves room for the headers and a
    // palette of 256 entries of four bytes, 1,078 bytes together. At 24 bits the pixels alone
    // would take 2,400, over the limit of 1,900.
    EXPECT_LT(drawing.bytes.size(), 40u * 20 + 1100);
    const Pixels read = program_reads(drawing.bytes, media::PictureFormat::Bmp);
    // Pixel 0 lies in the transparent quarter and pixel 39, the end of the first row, in the red
    // stripe. The mask leaves alpha out of the comparison.
    EXPECT_EQ(read.argb[0] & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(read.argb[39] & 0xFFFFFF, 0xFF0000u);
}

TEST(Pictures, ShrinkingKeepsTheProportionsAndAveragesEachArea) {
    struct Case {
        int width, height, to_width, to_height;
    };
    // Pictures that already fit are not enlarged. The shorter side is rounded and never falls to
    // zero: 1000 x 10 gives 3.69, so 4, and 10 x 5000 gives 0.498, so 1.
    for (const Case& c :
         {Case{2400, 1800, 332, 249}, Case{369, 249, 369, 249}, Case{100, 50, 100, 50},
          Case{1000, 10, 369, 4}, Case{10, 5000, 1, 249}, Case{738, 498, 369, 249}}) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        const Size s = fitting_size(c.width, c.height);
        EXPECT_EQ(s.width, c.to_width);
        EXPECT_EQ(s.height, c.to_height);
    }
    // Black and white columns become grey; a thin line keeps its share of the area.
    Pixels checks{4,
                  2,
                  {0xFF000000, 0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF,
                   0xFF000000, 0xFFFFFFFF}};
    // Each new pixel covers two black and two white ones: 510 / 4 is 127.5, rounded up to 128, or
    // 0x80.
    const Pixels half = shrink(checks, {2, 1});
    EXPECT_EQ(half.argb, (std::vector<std::uint32_t>{0xFF808080, 0xFF808080}));
    Pixels line{3, 1, {0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF}};
    // Each new pixel is 1.5 old ones wide, a whole white one and half of the black: 255 / 1.5 is
    // 170, or 0xAA. Picking the nearest pixel would lose the line or double it.
    EXPECT_EQ(shrink(line, {2, 1}).argb, (std::vector<std::uint32_t>{0xFFAAAAAA, 0xFFAAAAAA}));
}

// A header that claims 20,000 x 20,000 pixels, a damaged file, a file of junk: a clear message,
// never a decode of pixels that would take all memory.
TEST(Pictures, HugeOrBrokenPicturesGetAClearMessage) {
    std::string huge_png = png_file(gradient(4, 4));
    // Width and height follow the 8-byte signature and the chunk's 4-byte length and 4-byte type,
    // so they start at byte 16, high byte first. 0x4E20 is 20,000.
    huge_png.replace(16, 8, std::string("\0\0\x4E\x20\0\0\x4E\x20", 8)); // 20000 x 20000
    std::string huge_gif = gif_file(stripes(4, 4));
    // A GIF keeps its screen size right after the six-byte signature, low byte first.
    huge_gif.replace(6, 4, "\x20\x4E\x20\x4E");
    const std::string photo_png = png_file(gradient(30, 30));
    std::string broken_png = photo_png;
    broken_png.resize(broken_png.size() / 2);
    std::string cut_webp = webp_file(gradient(30, 30), false);
    cut_webp.resize(cut_webp.size() / 2);
    std::string broken_gif = gif_file(stripes(30, 30));
    // The signature and screen description take 13 bytes, so the cut falls inside the colour
    // table: the size can still be read, but there is no image.
    broken_gif.resize(30);
    struct Case {
        const char* what;
        std::string bytes;
        const char* message;
    };
    // The damaged files keep their beginning, because the expected message names the format. The
    // HEIC case has a complete 24-byte ftyp box, so it is recognised and fails only on the junk
    // after it.
    const Case cases[] = {
        {"a huge PNG", huge_png, "20000 × 20000 ピクセル"},
        {"a huge GIF", huge_gif, "20000 × 20000 ピクセル"},
        {"a PNG cut in half", broken_png, "PNG の ファイルが こわれています"},
        {"a WebP cut in half", cut_webp, "WebP の ファイルが こわれています"},
        {"a GIF cut short", broken_gif, "GIF の ファイルが こわれています"},
        {"a HEIC of junk",
         std::string("\0\0\0\x18"
                     "ftypheic\0\0\0\0mif1heic",
                     24) +
             std::string(200, 'x'),
         "HEIC の ファイルが こわれています"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            read_pixels(sniff(c.bytes), c.bytes);
            // Reached only when nothing was thrown. An exception of another type isn't caught here
            // and fails the test as well.
            ADD_FAILURE() << "read";
        } catch (const PictureError& error) {
            EXPECT_THAT(error.what(), HasSubstr(c.message));
        }
    }
    // Each decoder checks the size itself too, before it allocates.
    EXPECT_THROW(decode_other({Format::Gif, 4, 4}, huge_gif), PictureError);
    EXPECT_THROW(decode_other({Format::Png, 4, 4}, huge_png), PictureError);
}

} // namespace
} // namespace soranika_test
