// The QR code picture of a link: a BMP the program's own decoder reads, bigger than 96 pixels,
// that a real reader (zbarimg) turns back into the very link; and no code for a link longer
// than a QR code holds.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "media/decoders.hpp"
#include "setlink/qr_code.hpp"

namespace {

std::string read_code(const std::string& bmp) {
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / "soranika-qr-test.bmp";
    std::ofstream(file, std::ios::binary) << bmp;
    FILE* pipe = ::popen(
        ("zbarimg --quiet --raw -Sbinary '" + file.string() + "' 2>/dev/null").c_str(), "r");
    std::string out;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    ::pclose(pipe);
    std::filesystem::remove(file);
    if (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

TEST(QrCode, APictureOfTheLinkThatAReaderReadsBack) {
    if (std::system("command -v zbarimg >/dev/null") != 0)
        GTEST_SKIP() << "zbarimg (zbar-tools) is not installed";
    for (const std::size_t length : {40, 700, 2900}) {
        std::string link = "https://school.example/soranika/#";
        while (link.size() < length)
            link += char(
                "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"[link.size() * 7 %
                                                                                   64]);
        const auto code = setlink::qr_encode(link);
        ASSERT_TRUE(code) << length;
        const std::string bmp = setlink::qr_bmp(*code, setlink::qr_scale(*code));
        EXPECT_EQ(read_code(bmp), link) << length;
    }
}

TEST(QrCode, IsBiggerThan96PixelsAndReadByTheProgramsOwnDecoder) {
    for (const std::size_t length : {1, 300, 2953}) {
        const auto code = setlink::qr_encode(std::string(length, 'a'));
        ASSERT_TRUE(code) << length;
        const int scale = setlink::qr_scale(*code);
        const std::string bmp = setlink::qr_bmp(*code, scale);
        const media::Picture picture = media::decode_bmp(bmp, 2000, 2000);
        EXPECT_GT(picture.width, 96);
        EXPECT_EQ(picture.width, picture.height);
        EXPECT_EQ(picture.width, (code->modules + 8) * scale);
        // White quiet zone, then the dark corner of the top-left finder pattern.
        const auto at = [&](int x, int y) {
            return picture.pixels[std::size_t(y * picture.stored_width + x)] & 0xFFFFFF;
        };
        EXPECT_EQ(at(0, 0), 0xFFFFFFu);
        EXPECT_EQ(at(4 * scale, 4 * scale), 0u);
        EXPECT_EQ(at(4 * scale - 1, 4 * scale), 0xFFFFFFu);
    }
}

TEST(QrCode, NoCodeForALinkLongerThanTheLargestCodeHolds) {
    EXPECT_FALSE(setlink::qr_encode(std::string(2954, 'a')));
}

} // namespace
