// The committed pictures and sounds are exactly what the generator makes, and have the sizes
// and formats the program expects.
#include <QImage>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Root that the committed asset paths in these tests are joined to; the build supplies it as a
// macro.
const fs::path kSource = SORANIKA_SOURCE_DIR;

// A file that cannot be opened yields an empty string, not an error, so the callers check for
// existence or a minimum size before they look at fields.
std::string read_all(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Goes from the highest address down, so the last byte becomes the most significant: bytes 01 02
// give 2, then 2 << 8 | 1 = 513. The cast to unsigned char keeps bytes above 0x7F from
// sign-extending over the other bits. at() throws past the end, which fails the test. A width
// above 4 would not fit the result.
std::uint32_t le(const std::string& bytes, std::size_t at, int width) {
    std::uint32_t v = 0;
    for (int i = width - 1; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(bytes.at(at + i));
    return v;
}

TEST(Assets, GeneratorReproducesTheCommittedFilesExactly) {
    // mkdtemp replaces the X's in place, so this has to be a writable array and not a pointer to a
    // literal.
    char pattern[] = "/tmp/soranika-assets-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path out = pattern;
    const std::string command =
        std::string("'") + SORANIKA_MAKE_ASSETS + "' '" + out.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    int files = 0;
    // The walk starts from the fresh output, so it finds generated files that are not committed or
    // differ, not committed files that the generator never makes.
    for (const auto& entry : fs::recursive_directory_iterator(out)) {
        if (!entry.is_regular_file()) continue;
        ++files;
        const fs::path relative = fs::relative(entry.path(), out);
        SCOPED_TRACE(relative);
        ASSERT_TRUE(fs::exists(kSource / relative)) << "not committed; run tools/make-assets.sh";
        // Comparing inside EXPECT_TRUE keeps gtest from printing whole binary files on a mismatch.
        // EXPECT also lets the loop go on, so one run names each file that differs.
        EXPECT_TRUE(read_all(entry.path()) == read_all(kSource / relative))
            << "differs from the generator's output; run tools/make-assets.sh";
    }
    // Without this, a generator that exits with 0 but writes nothing would pass, as the loop would
    // have nothing to compare.
    EXPECT_GT(files, 0);
    fs::remove_all(out);
}

TEST(Assets, BitmapsAre24BitWithTheirSizes) {
    const struct {
        const char* path;
        int size;
    } cases[] = {{"assets/help_button.bmp", 33},
                 {"demo/mascot.bmp", 81},
                 {"demo/maru1.bmp", 81},
                 {"demo/batu1.bmp", 81}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const std::string bmp = read_all(kSource / c.path);
        // The 14-byte file header plus the 40-byte info header; the field reads below rely on it.
        ASSERT_GE(bmp.size(), 54u);
        EXPECT_EQ(bmp.substr(0, 2), "BM");
        EXPECT_EQ(le(bmp, 2, 4), bmp.size());
        EXPECT_EQ(le(bmp, 18, 4), std::uint32_t(c.size));
        EXPECT_EQ(le(bmp, 22, 4), std::uint32_t(c.size));
        EXPECT_EQ(le(bmp, 28, 2), 24u);
        // Rounds a row up to a multiple of four: 33 pixels take 99 bytes, stored as 100, and 81
        // pixels take 243, stored as 244.
        const std::uint32_t stride = (c.size * 3 + 3) / 4 * 4;
        EXPECT_EQ(bmp.size() - le(bmp, 10, 4), stride * c.size);
    }
}

TEST(Assets, IconIs32By32With16ColoursAndAMask) {
    const std::string ico = read_all(kSource / "assets/soranika.ico");
    // The 6-byte directory, its one 16-byte entry and the info header of the picture.
    ASSERT_GE(ico.size(), 22u + 40);
    EXPECT_EQ(le(ico, 0, 2), 0u);
    EXPECT_EQ(le(ico, 2, 2), 1u); // an icon, not a cursor
    EXPECT_EQ(le(ico, 4, 2), 1u);
    EXPECT_EQ(le(ico, 6, 1), 32u);
    EXPECT_EQ(le(ico, 7, 1), 32u);
    EXPECT_EQ(le(ico, 8, 1), 16u);
    const std::uint32_t size = le(ico, 14, 4), offset = le(ico, 18, 4);
    // The picture must end exactly where the file ends. This is an ASSERT because the reads below
    // use the offset.
    ASSERT_EQ(offset + size, ico.size());
    EXPECT_EQ(le(ico, offset + 4, 4), 32u);
    EXPECT_EQ(le(ico, offset + 8, 4), 64u); // colours and AND mask
    EXPECT_EQ(le(ico, offset + 14, 2), 4u);
    // Header, palette, 32 rows of 16 colour bytes and 32 rows of 4 mask bytes: 40 + 64 + 512 + 128
    // = 744.
    EXPECT_EQ(size, 40u + 16 * 4 + 32 * 16 + 32 * 4);

    // The corners are see-through and the bird's body is not.
    const QImage icon = QImage::fromData(QByteArray::fromStdString(ico), "ICO");
    // Qt reads ICO through an image plugin that may not be installed. The byte checks above have
    // run by then, so only the pixel checks are skipped.
    if (icon.isNull()) GTEST_SKIP() << "Qt has no ICO reader here";
    EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(icon.pixel(31, 31)), 0);
    // The OR sets alpha to 255, as qRgb does, so this compares the colour alone.
    EXPECT_EQ(icon.pixel(16, 16) | 0xFF000000u, qRgb(128, 0, 0));
}

TEST(Assets, DesktopIconsHaveTheirSizes) {
    for (int n : {16, 32, 48, 64, 128, 256}) {
        SCOPED_TRACE(n);
        const std::string name = std::to_string(n) + "x" + std::to_string(n);
        const QImage png((kSource / "assets/icons/hicolor" / name / "apps/soranika.png").c_str());
        ASSERT_FALSE(png.isNull());
        EXPECT_EQ(png.size(), QSize(n, n));
        EXPECT_TRUE(png.hasAlphaChannel());
    }
}

TEST(Assets, SoundsAre16BitMonoPcmOfTheirLength) {
    const struct {
        const char* path;
        double min_seconds, max_seconds;
    } cases[] = {
        {"demo/maru1.wav", 0.4, 0.8}, {"demo/batu1.wav", 0.25, 0.6}, {"demo/chime.wav", 0.9, 1.5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const std::string wav = read_all(kSource / c.path);
        // The fixed offsets below hold only for a 16-byte format chunk with the data chunk right
        // behind it.
        ASSERT_GE(wav.size(), 44u);
        EXPECT_EQ(wav.substr(0, 4), "RIFF");
        EXPECT_EQ(le(wav, 4, 4), wav.size() - 8);
        EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
        EXPECT_EQ(le(wav, 20, 2), 1u); // PCM
        EXPECT_EQ(le(wav, 22, 2), 1u);
        EXPECT_EQ(le(wav, 24, 4), 22050u);
        EXPECT_EQ(le(wav, 34, 2), 16u);
        EXPECT_EQ(wav.substr(36, 4), "data");
        const std::uint32_t bytes = le(wav, 40, 4);
        ASSERT_EQ(bytes, wav.size() - 44);
        // Two bytes make one sample, so 44100 bytes are 22050 samples, or one second.
        const double seconds = bytes / 2 / 22050.0;
        EXPECT_GE(seconds, c.min_seconds);
        EXPECT_LE(seconds, c.max_seconds);

        // Audible, and starting and ending at rest so that it does not click.
        auto sample = [&](std::size_t i) { return std::int16_t(le(wav, 44 + 2 * i, 2)); };
        int peak = 0;
        for (std::size_t i = 0; i < bytes / 2; ++i) peak = std::max(peak, std::abs(sample(i)));
        EXPECT_GT(peak, 8000);
        EXPECT_LT(std::abs(sample(0)), 500);
        EXPECT_LT(std::abs(sample(bytes / 2 - 1)), 500);
    }
}

} // namespace
