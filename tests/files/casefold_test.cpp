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

} // namespace
