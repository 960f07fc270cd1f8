/*
 * Pins which texts text::try_str_to_int turns into a 32-bit number and which it refuses with
 * nullopt. One table holds both kinds, and a single parameterized test compares the result for
 * each row.
 */
#include "text/strtoint.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

namespace {

struct Case {
    std::string in;
    std::optional<std::int32_t> out;
};

// The quotes make leading and trailing blanks visible in a failure message.
void PrintTo(const Case& c, std::ostream* os) {
    *os << '"' << c.in << '"';
}

// Order matters in the input: blanks, one sign, "$" for hexadecimal, then at least one digit.
// Hexadecimal values fill all 32 bits, so $FFFFFFFF is -1 and a minus before it gives 1;
// -$80000000 stays INT32_MIN, as its positive counterpart does not fit.
const Case kCases[] = {
    // Accepted.
    {"0", 0},
    {"2", 2},
    {"007", 7},
    {"+3", 3},
    {"-3", -3},
    {"-0", 0},
    {" 2", 2},
    {"   -12", -12},
    {"2147483647", 2147483647},
    {"-2147483648", INT32_MIN},
    {"00000000002147483647", 2147483647},
    {"$10", 16},
    {"$aF", 0xAF},
    {"-$10", -16},
    {"+$10", 16},
    {" $7FFFFFFF", 2147483647},
    {"$80000000", INT32_MIN},
    {"$FFFFFFFF", -1},
    {"$000000001", 1},
    {"-$FFFFFFFF", 1},
    {"-$80000000", INT32_MIN},
    // Refused.
    {"", std::nullopt},
    {" ", std::nullopt},
    {"+", std::nullopt},
    {"-", std::nullopt},
    {"$", std::nullopt},
    {"-$", std::nullopt},
    {"$-1", std::nullopt},
    {"$+1", std::nullopt},
    {"2 ", std::nullopt},
    {"- 2", std::nullopt},
    {"+-2", std::nullopt},
    {"\t2", std::nullopt},
    {std::string("\0"
                 "2",
                 2),
     std::nullopt},
    {std::string("2\0", 2), std::nullopt},
    {"1.5", std::nullopt},
    {"1e3", std::nullopt},
    {"12a", std::nullopt},
    {"0x10", std::nullopt},
    {"$G", std::nullopt},
    {"$$1", std::nullopt},
    {"\x82\x51", std::nullopt},     // full-width 2 in code page 932
    {"\xEF\xBC\x92", std::nullopt}, // full-width 2 in UTF-8
    {"2147483648", std::nullopt},
    {"-2147483649", std::nullopt},
    {"99999999999999999999", std::nullopt},
    {"18446744073709551617", std::nullopt}, // 2^64 + 1 must not wrap to 1
    {"$100000000", std::nullopt},
    {"$10000000000000001", std::nullopt},
};

class TryStrToInt : public testing::TestWithParam<Case> {};

TEST_P(TryStrToInt, Converts) {
    EXPECT_EQ(text::try_str_to_int(GetParam().in), GetParam().out);
}

// Without a name generator the tests are numbered by row, so inserting a row renumbers those after
// it.
INSTANTIATE_TEST_SUITE_P(Text, TryStrToInt, testing::ValuesIn(kCases));

} // namespace
