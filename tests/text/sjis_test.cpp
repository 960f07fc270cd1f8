/*
 * Checks the conversions between UTF-8 and code page 932, the lead byte test and the line splitter
 * against bytes written out by hand. Tables of named rows feed parameterized tests: a row reaches
 * its test through GetParam(), and its name becomes the end of the test's name. The round-trip
 * table runs in both directions, the two lossy ones in one direction, since a question mark or
 * U+FFFD cannot be turned back into what it replaced.
 */
#include "text/sjis.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace {

// Must stay above kInvalidCp932, which is built from it at start-up: objects of one source file
// are initialised in the order they are defined.
const std::string kReplacement = "\xEF\xBF\xBD"; // U+FFFD in UTF-8

// One conversion: `in` gives `out` (for round trips, UTF-8 gives code page 932 and back).
struct Conversion {
    // Ends the test's name, so it must be unique within its table and hold only letters, digits
    // and underscores.
    const char* name;
    std::string in;
    std::string out;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// Conversion.
void PrintTo(const Conversion& c, std::ostream* os) {
    *os << c.name;
}

// Characters that survive the trip both ways unchanged.
const Conversion kRoundTrips[] = {
    {"empty", "", ""},
    {"ascii", "Kanji1.txt", "Kanji1.txt"},
    {"backslash_is_0x5C", "\\", "\x5C"},
    {"tilde_is_0x7E", "~", "\x7E"},
    {"so_has_trail_0x5C", "ソ", "\x83\x5C"},
    {"hyo_has_trail_0x5C", "表", "\x95\x5C"},
    {"so_hyo_in_a_path", "ソフト\\表.txt", "\x83\x5C\x83\x74\x83\x67\x5C\x95\x5C.txt"},
    {"half_width_katakana", "ﾀｲﾑｱﾀｯｸ", "\xC0\xB2\xD1\xB1\xC0\xAF\xB8"},
    {"hiragana", "もんだい", "\x82\xE0\x82\xF1\x82\xBE\x82\xA2"},
    {"nec_circled_digit", "①", "\x87\x40"},
    {"nec_kabushiki", "㈱", "\x87\x8A"},
    {"nec_roman_numeral", "Ⅰ", "\x87\x54"},
    {"ibm_small_roman_numeral", "ⅰ", "\xFA\x40"},
    {"ibm_kanji", "纊", "\xFA\x5C"},
    {"full_width_tilde", "～", "\x81\x60"},
    {"full_width_backslash", "＼", "\x81\x5F"},
    {"nul_byte_kept", std::string("a\0b", 3), std::string("a\0b", 3)},
};

// Each table has its own suite, because every TEST_P of a suite runs with every row given to that
// suite.
class RoundTrip : public testing::TestWithParam<Conversion> {};

TEST_P(RoundTrip, BothDirections) {
    EXPECT_EQ(text::from_utf8(GetParam().in), GetParam().out);
    EXPECT_EQ(text::to_utf8(GetParam().out), GetParam().in);
}

INSTANTIATE_TEST_SUITE_P(Sjis, RoundTrip, testing::ValuesIn(kRoundTrips),
                         [](const auto& info) { return std::string(info.param.name); });

// Several code points share one code, or one character has two codes: what glibc does.
TEST(Sjis, ManyToOneMappingsPickTheUsualCode) {
    // NEC-selected IBM kanji and NEC row 13 duplicates decode to the same character ...
    EXPECT_EQ(text::to_utf8("\xED\x40"), "纊");
    EXPECT_EQ(text::to_utf8("\x87\x90"), "≒");
    // ... and encode to the IBM code and the JIS X 0208 code.
    EXPECT_EQ(text::from_utf8("≒"), "\x81\xE0");
    // The yen sign shares 0x5C with the backslash, and 0x5C decodes to the backslash, so this pair
    // cannot stand in kRoundTrips.
    EXPECT_EQ(text::from_utf8("¥"), "\x5C");
    EXPECT_EQ(text::from_utf8("〜"), "\x81\x60");
    // The user-defined area decodes to the private use area.
    EXPECT_EQ(text::to_utf8("\xF0\x40"), "\xEE\x80\x80");
}

const Conversion kUnencodable[] = {
    {"en_dash", "a–b", "a?b"},
    {"emoji_is_one_question_mark", "x😀y", "x?y"},
    {"invalid_utf8_byte",
     "a\xFF"
     "b",
     "a?b"},
    {"truncated_sequence_byte_by_byte", "a\xE3\x81", "a??"},
    {"truncated_then_text",
     "\xE3\x81"
     "b",
     "??b"},
    {"surrogate_code_point", "\xED\xA0\x80", "???"},
    {"overlong_slash", "\xC0\xAF/", "?\?/"},
};

class FromUtf8Lossy : public testing::TestWithParam<Conversion> {};

TEST_P(FromUtf8Lossy, QuestionMarkAndGoesOn) {
    EXPECT_EQ(text::from_utf8(GetParam().in), GetParam().out);
}

INSTANTIATE_TEST_SUITE_P(Sjis, FromUtf8Lossy, testing::ValuesIn(kUnencodable),
                         [](const auto& info) { return std::string(info.param.name); });

// What became "?" is named once per character, so that a message can show it; a "?" that was
// typed is no loss.
TEST(Sjis, FromUtf8NamesTheCharactersItCouldNotHold) {
    const struct {
        std::string_view in;
        std::string_view unheld;
    } cases[] = {
        {"ほし?", ""},
        {"x😀y–z😀", "😀–"},
        {"a\xFF\xFE"
         "b",
         "\xEF\xBF\xBD"},
    };
    for (const auto& c : cases) {
        // Starts non-empty so that the first row, which loses nothing, shows that old content is
        // cleared and not added to.
        std::string unheld = "left over";
        text::from_utf8(c.in, unheld);
        EXPECT_EQ(unheld, c.unheld) << c.in;
    }
}

// A bad lead byte uses up only itself, and the next byte is read afresh: 85 40 gives U+FFFD and
// then "@", which is 0x40, and 81 AD gives U+FFFD and then the one-byte kana 0xAD.
const Conversion kInvalidCp932[] = {
    {"byte_0x80", "\x80", kReplacement},
    {"byte_0xA0",
     "a\xA0"
     "b",
     "a" + kReplacement + "b"},
    {"bytes_0xFD_to_0xFF", "\xFD\xFE\xFF", kReplacement + kReplacement + kReplacement},
    {"lead_byte_at_end", "a\x83", "a" + kReplacement},
    {"lead_then_ascii_keeps_ascii",
     "\x83"
     "1",
     kReplacement + "1"},
    {"lead_then_bad_trail", "\x83\x7F", kReplacement + "\x7F"},
    {"unassigned_pair_rest_reread", "\x85\x40", kReplacement + "@"},
    {"unassigned_pair_trail_is_kana", "\x81\xAD", kReplacement + "ｭ"},
    {"text_after_error", "\xFF\x95\x5C", kReplacement + "表"},
};

class ToUtf8Invalid : public testing::TestWithParam<Conversion> {};

TEST_P(ToUtf8Invalid, ReplacementPerByteAndGoesOn) {
    EXPECT_EQ(text::to_utf8(GetParam().in), GetParam().out);
}

INSTANTIATE_TEST_SUITE_P(Sjis, ToUtf8Invalid, testing::ValuesIn(kInvalidCp932),
                         [](const auto& info) { return std::string(info.param.name); });

// Output that outgrows any first guess of its size still comes out whole.
TEST(Sjis, LongTextConvertsCompletely) {
    std::string utf8;
    for (int i = 0; i < 20000; ++i) utf8 += "表ｱa\\";
    const text::Sjis cp932 = text::from_utf8(utf8);
    // Each repeat is 2 + 1 + 1 + 1 bytes here against 3 + 3 + 1 + 1 in UTF-8. The invalid text
    // below grows threefold instead, from 30000 bytes to 90000.
    EXPECT_EQ(cp932.size(), 20000u * 5);
    EXPECT_EQ(text::to_utf8(cp932), utf8);
    std::string invalid(30000, '\xFF');
    std::string expected;
    for (int i = 0; i < 30000; ++i) expected += kReplacement;
    EXPECT_EQ(text::to_utf8(invalid), expected);
}

TEST(Sjis, ThreadsConvertIndependently) {
    std::vector<std::thread> threads;
    // Sized before the threads start and never resized; each thread writes only its own element,
    // so no lock is needed. The joins must come before the comparison.
    std::vector<int> failures(4, 0);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t, &failures] {
            for (int i = 0; i < 2000; ++i) {
                if (text::to_utf8(text::from_utf8("ソ表①ﾀ")) != "ソ表①ﾀ") ++failures[t];
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(failures, std::vector<int>(4, 0));
}

TEST(Sjis, LeadBytes) {
    for (int b = 0; b < 256; ++b) {
        // The gap from 0xA0 to 0xDF holds the one-byte katakana.
        const bool expected = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
        EXPECT_EQ(text::is_lead_byte(static_cast<unsigned char>(b)), expected) << b;
    }
}

struct Lines {
    const char* name;
    std::string in;
    std::vector<std::string> rows;
};

void PrintTo(const Lines& l, std::ostream* os) {
    *os << l.name;
}

// CR LF counts as one break, a lone CR or LF as one each, so "a\r\r\nb" has an empty row in the
// middle. A final break ends the last row without opening another, and a NUL ends the text.
const Lines kLines[] = {
    {"empty", "", {}},
    {"one_without_break", "a", {"a"}},
    {"crlf", "a\r\nb\r\n", {"a", "b"}},
    {"lone_lf", "a\nb", {"a", "b"}},
    {"lone_cr", "a\rb\r", {"a", "b"}},
    {"mixed", "a\r\nb\nc\rd", {"a", "b", "c", "d"}},
    {"lf_cr_is_two_breaks", "a\n\rb", {"a", "", "b"}},
    {"cr_cr_lf", "a\r\r\nb", {"a", "", "b"}},
    {"empty_lines_in_middle", "a\r\n\r\n\r\nb", {"a", "", "", "b"}},
    {"only_a_break", "\r\n", {""}},
    {"two_final_breaks", "a\n\n", {"a", ""}},
    {"nul_ends_text", std::string("a\nb\0c\nd", 7), {"a", "b"}},
    {"nul_first", std::string("\0a", 2), {}},
    {"trail_0x5C_and_blanks_kept", " \x83\x5C \r\n", {" \x83\x5C "}},
};

class SplitLines : public testing::TestWithParam<Lines> {};

TEST_P(SplitLines, Rows) {
    EXPECT_EQ(text::split_lines(GetParam().in), GetParam().rows);
}

INSTANTIATE_TEST_SUITE_P(Sjis, SplitLines, testing::ValuesIn(kLines),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
