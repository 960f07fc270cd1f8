// The JPEG decoder against real files, against a full decode of its own, and against
// streams broken in the places that a clipped decode could overlook.
#include <gtest/gtest.h>

#include <QImage>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "media/decoders.hpp"
#include "media/jpeg_stream.hpp"

namespace {

namespace fs = std::filesystem;
using media::DecodeError;
using media::Picture;

// Only the JpegFiles tests read from here. The others encode their streams in memory or use
// literals, so they run without the test data.
const fs::path kJpegDir = fs::path(SORANIKA_TESTDATA_DIR) / "jpeg";

// A file that cannot be opened gives an empty string, not an error, so a missing file shows up
// later as a failed decode or header check.
std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// A macro, because GTEST_SKIP returns from the function it stands in: inside a helper it would
// leave the helper and the test would run on.
#define SKIP_WITHOUT_TESTDATA()                                                                    \
    if (!fs::is_directory(kJpegDir)) GTEST_SKIP() << "no test files at " << kJpegDir

// The largest difference over the four bytes: 0xFF102030 against 0xFF0E2530 differs by 2 and 5, so
// the result is 5. Alpha counts too, so the wanted pixel must carry 0xFF at the top.
int channel_distance(std::uint32_t a, std::uint32_t b) {
    int worst = 0;
    for (int shift = 0; shift < 32; shift += 8)
        worst = std::max(worst, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
    return worst;
}

// How a fixture is encoded: colour space, luma sampling, progressive or not.
struct Encoding {
    // Becomes the suffix of the parameterised test's name, so it must be unique and hold only
    // letters, digits and underscores.
    const char* name;
    J_COLOR_SPACE space = JCS_YCbCr;
    // Luma factors against chroma's 1x1: 2,2 halves the chroma both ways, 2,1 only across.
    int h_samp = 2, v_samp = 2;
    bool progressive = false;
};

// A deterministic picture with gradients and hard edges, so that upsampling and block
// boundaries show in the pixels.
std::uint8_t sample(int x, int y, int c) {
    // The cells are 13 by 7 pixels, so their edges drift across the 8-pixel blocks instead of
    // lining up with them.
    const int edge = ((x / 13) + (y / 7)) % 2 ? 90 : 0;
    // The sum wraps at 256, which adds more hard edges. For x=20, y=0, c=0 the cell is odd, giving
    // 60 + 0 + 90 = 150. Before wrapping, neighbouring channels differ by x - y, so swapped
    // channels show away from the diagonal.
    return static_cast<std::uint8_t>((x * (3 + c) + y * (5 - c) + edge) & 0xFF);
}

// Compresses the sample() picture in memory. jpeg_std_error ends the process on an error, so
// callers must ask only for legal settings. A scan_count above 0 needs a one-component picture,
// because the script names component 0 alone.
std::string encode(const Encoding& e, int width, int height, int scan_count = 0) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &out, &size);
    cinfo.image_width = width;
    cinfo.image_height = height;
    cinfo.input_components = e.space == JCS_GRAYSCALE ? 1 : e.space == JCS_CMYK ? 4 : 3;
    // YCbCr fixtures are fed as RGB and converted by libjpeg; grey and CMYK samples go in as they
    // are.
    cinfo.in_color_space = e.space == JCS_YCbCr ? JCS_RGB : e.space;
    // Needs in_color_space, from which it picks the stored colour space. Quality, sampling and
    // scans must be set after it, or it would overwrite them.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 90, TRUE);
    if (cinfo.num_components > 1) {
        cinfo.comp_info[0].h_samp_factor = e.h_samp;
        cinfo.comp_info[0].v_samp_factor = e.v_samp;
    }
    if (e.progressive) jpeg_simple_progression(&cinfo);
    std::vector<jpeg_scan_info> scans;
    if (scan_count > 0) { // a legal script of many successive-approximation scans
        scans.push_back({1, {0}, 0, 0, 0, 0});
        // Each coefficient takes ten scans: one at bit 9, then nine refinements down to bit 0. The
        // count is tested only between coefficients, so it can overshoot: 400 gives 1 + 40 * 10 =
        // 401. All 63 coefficients give at most 631.
        for (int k = 1; static_cast<int>(scans.size()) < scan_count && k < 64; ++k) {
            scans.push_back({1, {0}, k, k, 0, 9});
            for (int al = 8; al >= 0; --al) scans.push_back({1, {0}, k, k, al + 1, al});
        }
        // cinfo keeps this pointer until compression ends, so it is taken once the vector has
        // stopped growing, and the vector lives at function scope.
        cinfo.scan_info = scans.data();
        cinfo.num_scans = static_cast<int>(scans.size());
    }
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<JSAMPLE> row(static_cast<std::size_t>(width) * cinfo.input_components);
    while (cinfo.next_scanline < cinfo.image_height) {
        const int y = static_cast<int>(cinfo.next_scanline);
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < cinfo.input_components; ++c)
                row[x * cinfo.input_components + c] = sample(x, y, c);
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // The buffer may move while it grows, and out and size are final only after
    // jpeg_finish_compress. Destroying cinfo does not release it, so it is copied and then freed
    // here.
    std::string bytes(reinterpret_cast<char*>(out), size);
    std::free(out);
    return bytes;
}

// GoogleTest finds this by argument lookup and prints the name instead of the raw bytes of the
// struct.
void PrintTo(const Encoding& e, std::ostream* os) {
    *os << e.name;
}

// The stream tests pick entries 0 and 3 by index as the baseline and progressive 4:2:0 cases, so
// those two must keep their places.
const Encoding kEncodings[] = {
    {"ycc420", JCS_YCbCr, 2, 2},
    {"ycc422", JCS_YCbCr, 2, 1},
    {"ycc444", JCS_YCbCr, 1, 1},
    {"ycc420_progressive", JCS_YCbCr, 2, 2, true},
    {"gray", JCS_GRAYSCALE, 1, 1},
    {"cmyk", JCS_CMYK, 1, 1},
    {"gray_progressive", JCS_GRAYSCALE, 1, 1, true},
};

class JpegEncodings : public testing::TestWithParam<Encoding> {};

// The kept region must be exactly the top-left of a full decode, whatever the clip's
// alignment to blocks and iMCUs.
TEST_P(JpegEncodings, ClipIsTopLeftOfFullDecode) {
    // Neither side is a multiple of 16: 83 = 5 * 16 + 3 and 61 = 3 * 16 + 13, so the last iMCUs
    // are partly outside the picture.
    constexpr int kWidth = 83, kHeight = 61;
    const std::string bytes = encode(GetParam(), kWidth, kHeight);
    const Picture full = media::decode_jpeg(bytes, 10000, 10000);
    ASSERT_EQ(full.stored_width, kWidth);
    ASSERT_EQ(full.stored_height, kHeight);
    // Sizes on and beside the 8 and 16 pixel boundaries, at and just short of the full size, and
    // with one side empty.
    const std::pair<int, int> clips[] = {{1, 1},   {7, 5},   {8, 8},   {15, 9},  {16, 16},
                                         {17, 33}, {31, 2},  {32, 60}, {33, 61}, {48, 20},
                                         {81, 60}, {82, 61}, {83, 1},  {0, 10},  {10, 0}};
    for (auto [w, h] : clips) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        const Picture part = media::decode_jpeg(bytes, w, h);
        // The declared size stays that of the whole picture; only the stored size follows the
        // clip.
        EXPECT_EQ(part.width, kWidth);
        EXPECT_EQ(part.height, kHeight);
        ASSERT_EQ(part.stored_width, w);
        ASSERT_EQ(part.stored_height, h);
        // The clipped rows are packed at w pixels, the full ones at kWidth, hence the two strides.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                ASSERT_EQ(part.pixels[y * w + x], full.pixels[y * kWidth + x])
                    << "at " << x << "," << y;
    }
}

// Colour conversion is checked against the encoder's input; JPEG is lossy, hence the
// tolerance, but a wrong conversion (inverted CMYK, swapped channels) is far off.
TEST_P(JpegEncodings, PixelsMatchTheEncodedPicture) {
    const Encoding& e = GetParam();
    const Picture p = media::decode_jpeg(encode(e, 64, 48), 64, 48);
    long long total = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
            const std::uint32_t got = p.pixels[y * 64 + x];
            ASSERT_EQ(got >> 24, 0xFFu);
            std::uint32_t want;
            if (e.space == JCS_GRAYSCALE) {
                want = sample(x, y, 0) * 0x010101u;
            } else if (e.space == JCS_CMYK) { // written raw, so read back as Adobe-inverted
                const unsigned k = sample(x, y, 3);
                // Inverted ink values multiply: 200 with k = 128 gives 200 * 128 / 255 = 100.
                want = (sample(x, y, 0) * k / 255) << 16 | (sample(x, y, 1) * k / 255) << 8 |
                       (sample(x, y, 2) * k / 255);
            } else {
                want = sample(x, y, 0) << 16 | sample(x, y, 1) << 8 | sample(x, y, 2);
            }
            // Adds up each pixel's worst channel. The mean is bounded rather than the maximum,
            // since single pixels at hard edges can be far off in a lossy picture.
            total += channel_distance(got, want | 0xFF000000u);
        }
    EXPECT_LT(total / (64 * 48), 25) << "mean channel error too large";
}

INSTANTIATE_TEST_SUITE_P(Fixtures, JpegEncodings, testing::ValuesIn(kEncodings),
                         [](const auto& info) { return std::string(info.param.name); });

// A stream cut anywhere past the kept rows must still fail: the clip must not let the
// decoder stop early.
TEST(JpegStream, TruncationFailsEvenWithASmallClip) {
    for (const Encoding& e : {kEncodings[0], kEncodings[3]}) {
        const std::string bytes = encode(e, 200, 160);
        // Two bytes remove just the EOI marker; the larger cuts also take picture data.
        for (std::size_t cut : {std::size_t{2}, std::size_t{40}, bytes.size() / 2}) {
            SCOPED_TRACE(std::string(e.name) + " without its last " + std::to_string(cut));
            const std::string_view shortened(bytes.data(), bytes.size() - cut);
            EXPECT_THROW(media::decode_jpeg(shortened, 16, 16), DecodeError);
            // With nothing to keep, the whole stream must still be read to notice the cut.
            EXPECT_THROW(media::decode_jpeg(shortened, 0, 0), DecodeError);
        }
    }
}

TEST(JpegStream, EveryByteUpToEoiIsConsumed) {
    for (const Encoding& e : kEncodings) {
        const std::string bytes = encode(e, 120, 90);
        // Makes bytes.size() the position just past EOI, which the decoder must report whatever
        // the clip: no early stop and none of the padding counted.
        ASSERT_EQ(bytes.substr(bytes.size() - 2), "\xFF\xD9");
        const std::string padded = bytes + "trailing bytes after EOI";
        for (auto [w, h] : {std::pair{0, 0}, {1, 1}, {17, 9}, {120, 89}, {369, 249}}) {
            SCOPED_TRACE(std::string(e.name) + " " + std::to_string(w) + "x" + std::to_string(h));
            EXPECT_EQ(media::jpeg_stream::decode(padded, w, h).bytes_consumed, bytes.size());
        }
    }
}

// libjpeg warns and fills in grey when a scan breaks off at a stray marker; below the clip
// that must still fail.
TEST(JpegStream, MarkerInsideTheScanFails) {
    // A restart marker, though the stream defines no restart interval, then an early EOI and a
    // Huffman table marker.
    for (const char* marker : {"\xFF\xD5", "\xFF\xD9", "\xFF\xC4"}) {
        std::string bytes = encode(kEncodings[0], 200, 160);
        // Overwrites two bytes and keeps the length, so the marker is the only damage.
        bytes.replace(bytes.size() * 3 / 4, 2, marker);
        EXPECT_THROW(media::decode_jpeg(bytes, 8, 8), DecodeError);
    }
}

// Headers that would make libjpeg allocate for the whole image are refused before it does.
TEST(JpegStream, HugeDeclaredSizesFailCleanly) {
    std::string bytes = encode(kEncodings[3], 16, 16); // progressive: whole-image buffers
    const std::size_t sof = bytes.find("\xFF\xC2");
    ASSERT_NE(sof, std::string::npos);
    // 60000 passes libjpeg's limit of 65500 a side and fails on memory; 65535 fails on the limit
    // itself. The expected text tells the two refusals apart.
    for (auto [w, h, why] :
         {std::tuple{60000, 60000, "Backing store"}, std::tuple{65535, 16, "65500"}}) {
        SCOPED_TRACE(why);
        std::string big = bytes;
        // After the marker come two length bytes and one precision byte, then height and width,
        // high byte first: 60000 is 0xEA60, written as EA 60.
        big[sof + 5] = char(h >> 8), big[sof + 6] = char(h & 0xFF);
        big[sof + 7] = char(w >> 8), big[sof + 8] = char(w & 0xFF);
        try {
            media::decode_jpeg(big, 369, 249);
            ADD_FAILURE() << "decoded";
        } catch (const DecodeError& error) {
            EXPECT_NE(std::string(error.what()).find(why), std::string::npos) << error.what();
        }
    }
}

TEST(JpegStream, TooManyScansFail) {
    const Encoding gray{"gray", JCS_GRAYSCALE, 1, 1};
    // These make 401 and 601 scans, so the highest count accepted must lie from 401 to 600.
    EXPECT_NO_THROW(media::decode_jpeg(encode(gray, 16, 16, 400), 16, 16));
    EXPECT_THROW(media::decode_jpeg(encode(gray, 16, 16, 600), 16, 16), DecodeError);
}

TEST(JpegStream, EmptyAndForeignInputFail) {
    for (std::string_view bytes : {std::string_view{}, std::string_view("\xFF\xD8", 2),
                                   std::string_view("BM this is no JPEG")})
        EXPECT_THROW(media::decode_jpeg(bytes, 10, 10), DecodeError);
}

TEST(JpegFiles, TestorigMatchesItsReferenceDecode) {
    SKIP_WITHOUT_TESTDATA();
    const Picture p =
        media::decode_jpeg(read_file(kJpegDir / "libjpeg-turbo/testorig.jpg"), 500, 500);
    const std::string ppm = read_file(kJpegDir / "libjpeg-turbo/testorig.ppm");
    std::istringstream header(ppm);
    std::string magic;
    int width = 0, height = 0, max = 0;
    header >> magic >> width >> height >> max;
    ASSERT_EQ(magic, "P6");
    ASSERT_EQ(p.width, width);
    ASSERT_EQ(p.height, height);
    // Exactly one whitespace byte ends the header. Skipping more could swallow pixels whose values
    // look like whitespace; the size check below confirms the start.
    const std::size_t start = static_cast<std::size_t>(header.tellg()) + 1;
    ASSERT_EQ(ppm.size() - start, std::size_t(width) * height * 3);
    int worst = 0;
    for (int i = 0; i < width * height; ++i) {
        // Unsigned, because a negative char would spread its sign bits over the higher channels.
        const auto* rgb = reinterpret_cast<const unsigned char*>(ppm.data() + start + i * 3);
        const std::uint32_t want = 0xFF000000u | rgb[0] << 16 | rgb[1] << 8 | rgb[2];
        worst = std::max(worst, channel_distance(p.pixels[i], want));
    }
    EXPECT_LE(worst, 3);
}

// Every file but the broken ones decodes at the size that Qt also reads, and a full decode
// agrees with Qt's own (both use libjpeg, so the tolerance is small).
TEST(JpegFiles, GoodFilesDecodeLikeQt) {
    SKIP_WITHOUT_TESTDATA();
    // Matched by file name alone, in whichever subdirectory the file lies.
    const std::vector<std::string> broken = {"corrupt.jpg", "qtbug13653-no_eoi.jpg",
                                             "truncated_jpeg.jpg", "monkey12.jpg"};
    int checked = 0;
    for (const auto& entry : fs::recursive_directory_iterator(kJpegDir)) {
        if (entry.path().extension() != ".jpg") continue;
        const std::string name = entry.path().filename().string();
        SCOPED_TRACE(name);
        const std::string bytes = read_file(entry.path());
        if (std::find(broken.begin(), broken.end(), name) != broken.end()) {
            EXPECT_THROW(media::decode_jpeg(bytes, 369, 249), DecodeError);
            continue;
        }
        // Limits beyond the picture's size keep it whole, so p.width can serve as the row stride
        // below.
        const Picture p = media::decode_jpeg(bytes, 100000, 100000);
        QImage qt;
        ASSERT_TRUE(qt.loadFromData(QByteArray(bytes.data(), bytes.size()), "JPG"));
        if (name.find("orientation") == std::string::npos) { // Qt turns these by EXIF
            ASSERT_EQ(p.width, qt.width());
            ASSERT_EQ(p.height, qt.height());
            qt = qt.convertToFormat(QImage::Format_ARGB32);
            int worst = 0;
            for (int y = 0; y < p.height; ++y)
                for (int x = 0; x < p.width; ++x)
                    worst = std::max(worst,
                                     channel_distance(p.pixels[y * p.width + x], qt.pixel(x, y)));
            EXPECT_LE(worst, 2);
        }
        const Picture clipped = media::decode_jpeg(bytes, 369, 249);
        EXPECT_EQ(clipped.stored_width, std::min(p.width, 369));
        EXPECT_EQ(clipped.stored_height, std::min(p.height, 249));
        ++checked;
    }
    // A directory without a single good file would otherwise pass with nothing compared.
    EXPECT_GT(checked, 0);
}

} // namespace
