#include "text/utf8.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

// Decoding takes exactly the well-formed sequences: each bound of the table of well-formed
// bytes on both sides, cut-off sequences, and bytes that never start one.
TEST(Utf8, DecodesOnlyWellFormedSequences) {
    struct Case {
        std::string bytes;
        char32_t code_point; // when well-formed
        std::size_t length;  // 0: not well-formed
    };
    const Case cases[] = {
        {std::string(1, '\0'), 0, 1},
        {"a", 'a', 1},
        {"\x7F", 0x7F, 1},
        {"\xC2\x80", 0x80, 2},
        {"\xDF\xBF", 0x7FF, 2},
        {"\xE0\xA0\x80", 0x800, 3},
        {"\xE3\x81\x82\xFF", U'あ', 3}, // what follows is not read
        {"\xED\x9F\xBF", 0xD7FF, 3},
        {"\xEE\x80\x80", 0xE000, 3},
        {"\xEF\xBF\xBF", 0xFFFF, 3},
        {"\xF0\x90\x80\x80", 0x10000, 4},
        {"\xF0\xA0\xAE\xB7", U'𠮷', 4},
        {"\xF4\x8F\xBF\xBF", 0x10FFFF, 4},
        {"\x80", 0, 0},             // a continuation byte alone
        {"\xC0\xAF", 0, 0},         // overlong "/"
        {"\xC1\xBF", 0, 0},         // overlong
        {"\xE0\x9F\xBF", 0, 0},     // overlong
        {"\xF0\x8F\xBF\xBF", 0, 0}, // overlong
        {"\xED\xA0\x80", 0, 0},     // a surrogate
        {"\xF4\x90\x80\x80", 0, 0}, // past U+10FFFF
        {"\xF5\x80\x80\x80", 0, 0},
        {"\xFF", 0, 0},
        {"\xE3\x81", 0, 0},     // cut off
        {"\xE3\x41\x82", 0, 0}, // no continuation byte
        {"\x83\x5C", 0, 0},     // ソ in code page 932
    };
    for (const Case& c : cases) {
        const auto [code_point, length] = text::decode_utf8(c.bytes);
        EXPECT_EQ(length, c.length) << testing::PrintToString(c.bytes);
        if (c.length != 0) EXPECT_EQ(code_point, c.code_point) << testing::PrintToString(c.bytes);
        EXPECT_EQ(text::is_valid_utf8(c.bytes), c.length == c.bytes.size())
            << testing::PrintToString(c.bytes);
    }
    EXPECT_TRUE(text::is_valid_utf8(""));
    EXPECT_TRUE(text::is_valid_utf8("a/ソ表/😀"));
    EXPECT_FALSE(text::is_valid_utf8("a/ソ表/\xE3\x81"));
}

// Every length of the encoding, and what has no UTF-8 form at all.
TEST(Utf8, EncodesEachCodePointOnceAndRefusesNonCharacters) {
    const std::pair<char32_t, std::string> cases[] = {
        {U'a', "a"},
        {0x7FF, "\xDF\xBF"},
        {U'あ', "\xE3\x81\x82"},
        {U'𠮷', "\xF0\xA0\xAE\xB7"},
        {0x10FFFF, "\xF4\x8F\xBF\xBF"},
        {0xD800, "\xEF\xBF\xBD"},   // a surrogate
        {0x110000, "\xEF\xBF\xBD"}, // past U+10FFFF
    };
    for (const auto& [code_point, bytes] : cases) {
        std::string out = "x";
        text::append_utf8(out, code_point);
        EXPECT_EQ(out, "x" + bytes) << unsigned(code_point);
    }
    // Decoding what was encoded gives the code point back, over the whole range.
    for (char32_t cp = 0; cp <= 0x10FFFF; cp += (cp < 0x3000 ? 1 : 0x3F)) {
        if (cp >= 0xD800 && cp <= 0xDFFF) continue;
        std::string bytes;
        text::append_utf8(bytes, cp);
        const auto [back, length] = text::decode_utf8(bytes);
        ASSERT_EQ(length, bytes.size()) << unsigned(cp);
        ASSERT_EQ(back, cp);
    }
}

// Text drawn through an interface that counts UTF-16 units: characters past U+FFFF become a
// surrogate pair, a byte that starts no well-formed sequence one U+FFFD, and the rest goes on.
TEST(Utf16, FromUtf8) {
    const std::pair<std::string, std::u16string> cases[] = {
        {"", u""},
        {"aあ表", u"aあ表"},
        {"\xF0\xA0\xAE\xB7", u"\U00020BB7"}, // 𠮷
        {"a\xFF"
         "b",
         u"a\uFFFDb"},
        {"\xE3\x81", u"\uFFFD\uFFFD"},           // cut off
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"}, // a surrogate is no character
    };
    for (const auto& [utf8, utf16] : cases) EXPECT_EQ(text::to_utf16(utf8), utf16) << utf8;
}

// And back, as the page's canvas gets its text: a pair makes one character, a surrogate without
// its partner U+FFFD, and a NUL stays (the canvas drops it itself).
TEST(Utf16, ToUtf8) {
    const std::pair<std::u16string, std::string> cases[] = {
        {u"", ""},
        {u"aあ表", "aあ表"},
        {u"\U00020BB7x", "\xF0\xA0\xAE\xB7x"},
        {std::u16string(u"a\0b", 3), std::string("a\0b", 3)},
        {u"\xD842", "\xEF\xBF\xBD"},                   // a high surrogate at the end
        {u"\xD842x", "\xEF\xBF\xBDx"},                 // followed by no low one
        {u"\xDFB7\xD842", "\xEF\xBF\xBD\xEF\xBF\xBD"}, // the pair the wrong way round
    };
    for (const auto& [utf16, utf8] : cases) {
        EXPECT_EQ(text::from_utf16(utf16), utf8);
        EXPECT_TRUE(text::is_valid_utf8(text::from_utf16(utf16)));
    }
}

} // namespace
