#include "files/casefold.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Fold {
    std::string in;
    std::string out;
};

const Fold kFolds[] = {
    {"KANJI1.TXT", "kanji1.txt"},
    {"Sub/PIC.Jpg", "sub/pic.jpg"},
    {"ÀÉÖØÞ×", "àéöøþ×"},     // the multiplication sign is no letter
    {"ĀĂĹĽŇŹŽŸ", "āăĺľňźžÿ"}, // both pairings of Latin Extended-A
    {"İı", "İı"},             // Turkish dotted and dotless i stay apart
    {"ΑΩΣς", "αωσσ"},
    {"ЖЁЯ", "жёя"},
    {"ⅠⅫ", "ⅰⅻ"},
    {"ⒶⓏ", "ⓐⓩ"},
    {"ＡＺａ", "ａｚａ"},
    {"ソ表ｱ", "ソ表ｱ"},
    {"A\xFF"
     "B\xE3\x81",
     "a\xFF"
     "b\xE3\x81"}, // malformed bytes pass through
};

class FoldCase : public testing::TestWithParam<Fold> {};

TEST_P(FoldCase, LowerCase) {
    EXPECT_EQ(files::fold_case(GetParam().in), GetParam().out);
}

INSTANTIATE_TEST_SUITE_P(Files, FoldCase, testing::ValuesIn(kFolds));

TEST(Utf8, Validity) {
    EXPECT_TRUE(files::is_valid_utf8(""));
    EXPECT_TRUE(files::is_valid_utf8("a/ソ表/😀"));
    EXPECT_FALSE(files::is_valid_utf8("\x83\x5C"));     // ソ in code page 932
    EXPECT_FALSE(files::is_valid_utf8("\xC0\xAF"));     // overlong "/"
    EXPECT_FALSE(files::is_valid_utf8("\xED\xA0\x80")); // surrogate
    EXPECT_FALSE(files::is_valid_utf8("\xF4\x90\x80\x80"));
    EXPECT_FALSE(files::is_valid_utf8("\xE3\x81"));
}

} // namespace
