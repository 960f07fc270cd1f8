// Real Shift-JIS and code page 932 texts from other projects, read where they lie.
#include "text/sjis.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

const std::filesystem::path kDir = std::filesystem::path(SORANIKA_TESTDATA_DIR) / "sjis";
const std::string kReplacement = "\xEF\xBF\xBD";

std::string read(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    EXPECT_TRUE(file) << "cannot open " << path;
    std::stringstream content;
    content << file.rdbuf();
    return content.str();
}

// Skips every test when the sample folder is not beside the project; reads nothing itself.
class SampleFiles : public testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::is_directory(kDir)) GTEST_SKIP() << "no sample texts at " << kDir;
    }
};

TEST_F(SampleFiles, PythonShiftJisMatchesItsUtf8Twin) {
    const std::string sjis = read(kDir / "python-cjkencodings/shift_jis.txt");
    const std::string utf8 = read(kDir / "python-cjkencodings/shift_jis-utf8.txt");
    EXPECT_EQ(text::to_utf8(sjis), utf8);
    EXPECT_EQ(text::from_utf8(utf8), sjis);
}

TEST_F(SampleFiles, JisX0213IsNotCodePage932) {
    const std::string decoded =
        text::to_utf8(read(kDir / "python-cjkencodings/shift_jisx0213.txt"));
    EXPECT_NE(decoded.find(kReplacement), std::string::npos);
    EXPECT_NE(decoded, read(kDir / "python-cjkencodings/shift_jisx0213-utf8.txt"));
}

// Every lead and trail byte pair, one a line, with the WHATWG decoding beside it. That
// standard gives one U+FFFD for a bad pair where we give one per byte, so error lines are
// only required to hold a U+FFFD; every other line must match exactly.
TEST_F(SampleFiles, EveryBytePairDecodesAsWhatwgSays) {
    const auto in = text::split_lines(read(kDir / "encoding_rs/shift_jis_in.txt"));
    const auto ref = text::split_lines(read(kDir / "encoding_rs/shift_jis_in_ref.txt"));
    ASSERT_EQ(in.size(), ref.size());
    ASSERT_GT(in.size(), 10000u);
    int error_lines = 0;
    for (std::size_t i = 0; i < in.size(); ++i) {
        const std::string decoded = text::to_utf8(in[i]);
        if (ref[i].find(kReplacement) != std::string::npos) {
            ++error_lines;
            EXPECT_NE(decoded.find(kReplacement), std::string::npos) << "line " << i + 1;
        } else {
            EXPECT_EQ(decoded, ref[i]) << "line " << i + 1;
        }
    }
    EXPECT_GT(error_lines, 0);
}

TEST_F(SampleFiles, EveryCharacterEncodesAsWhatwgSays) {
    const auto in = text::split_lines(read(kDir / "encoding_rs/shift_jis_out.txt"));
    const auto ref = text::split_lines(read(kDir / "encoding_rs/shift_jis_out_ref.txt"));
    ASSERT_EQ(in.size(), ref.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
        EXPECT_EQ(text::from_utf8(in[i]), ref[i]) << "line " << i + 1;
    }
}

// Real web pages, some with NEC and IBM extension characters. They decode without error, and
// decoding what they encode back to gives the same text (the bytes may differ where code page
// 932 has two codes for one character).
TEST_F(SampleFiles, WebPagesDecodeCleanly) {
    int files = 0;
    for (const char* folder : {"chardet/CP932", "chardet/SHIFT_JIS"}) {
        for (const auto& entry : std::filesystem::directory_iterator(kDir / folder)) {
            SCOPED_TRACE(entry.path().string());
            const std::string bytes = read(entry.path());
            const std::string decoded = text::to_utf8(bytes);
            EXPECT_EQ(decoded.find(kReplacement), std::string::npos);
            EXPECT_GT(decoded.size(), bytes.size());
            EXPECT_EQ(text::to_utf8(text::from_utf8(decoded)), decoded);
            ++files;
        }
    }
    EXPECT_GT(files, 0);
}

} // namespace
