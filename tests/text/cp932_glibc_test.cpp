// Our code page 932 table against glibc's iconv "CP932", the converter the desktop program used
// before and the one question sets made on Linux are checked with: every byte, every byte pair
// and every code point must convert alike.
#include "text/sjis.hpp"
#include "text/utf8.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <iconv.h>
#include <string>

namespace {

// glibc's conversion of `in`, where every sequence it rejects costs one `replacement` and
// `skip(rest)` bytes: the behaviour the program's converters promise.
template <typename Skip>
std::string by_iconv(const char* to, const char* from, std::string in, const char* replacement,
                     Skip skip) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return "(no iconv)";
    std::string out;
    char* src = in.data();
    std::size_t left = in.size();
    while (left > 0) {
        char buffer[64];
        char* dst = buffer;
        std::size_t room = sizeof buffer;
        const std::size_t rc = iconv(cd, &src, &left, &dst, &room);
        out.append(buffer, dst);
        if (rc != static_cast<std::size_t>(-1)) break;
        const std::size_t n = skip(std::string_view(src, left));
        out += replacement;
        src += n;
        left -= n;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    iconv_close(cd);
    return out;
}

std::string glibc_to_utf8(const std::string& cp932) {
    return by_iconv("UTF-8", "CP932", cp932, "\xEF\xBF\xBD", [](std::string_view) { return 1; });
}

std::string glibc_from_utf8(const std::string& utf8) {
    // Only well-formed characters are compared here: each rejected one is skipped whole.
    return by_iconv("CP932", "UTF-8", utf8, "?", [](std::string_view rest) {
        const auto b = static_cast<unsigned char>(rest[0]);
        return b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    });
}

TEST(Cp932MatchesGlibc, EveryByteAndEveryBytePairDecodeAlike) {
    int differences = 0;
    for (int first = 0; first < 256; ++first) {
        const std::string one(1, static_cast<char>(first));
        EXPECT_EQ(text::to_utf8(one), glibc_to_utf8(one)) << "byte " << first;
        for (int second = 0; second < 256; ++second) {
            const std::string two{static_cast<char>(first), static_cast<char>(second)};
            if (text::to_utf8(two) != glibc_to_utf8(two) && ++differences <= 10)
                ADD_FAILURE() << "bytes " << std::hex << first << " " << second;
        }
    }
    EXPECT_EQ(differences, 0);
}

TEST(Cp932MatchesGlibc, EveryCodePointEncodesAlike) {
    int differences = 0;
    for (std::uint32_t cp = 0; cp < 0x110000; ++cp) {
        if (cp >= 0xD800 && cp < 0xE000) continue;
        // Between two letters, so that a character that becomes nothing shows too.
        std::string utf8 = "a";
        text::append_utf8(utf8, cp);
        utf8 += "b";
        if (text::from_utf8(utf8) != glibc_from_utf8(utf8) && ++differences <= 10)
            ADD_FAILURE() << "U+" << std::hex << cp;
    }
    EXPECT_EQ(differences, 0);
}

} // namespace
