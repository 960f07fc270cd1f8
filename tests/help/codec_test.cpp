// The decoders on small hand-made inputs: LZ77, both phrase schemes, the compressed numbers
// and the pictures' run-length packing.
#include <gtest/gtest.h>

#include "help/byte_reader.hpp"
#include "help/lz77.hpp"
#include "help/phrases.hpp"
#include "help/picture.hpp"
#include "help/writer/bytes_out.hpp"
#include "help/writer/lz77_pack.hpp"

namespace help {
namespace {

using namespace std::string_literals;

struct Lz77Case {
    const char* name;
    std::string packed;
    std::size_t limit;
    std::string expanded;
};

class Lz77Expand : public ::testing::TestWithParam<Lz77Case> {};

TEST_P(Lz77Expand, Expands) {
    EXPECT_EQ(lz77_expand(GetParam().packed, GetParam().limit), GetParam().expanded);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Lz77Expand,
    ::testing::Values(
        Lz77Case{"literals",
                 "\x00"
                 "abcdefgh"
                 "\x00"
                 "ij"s,
                 100, "abcdefghij"},
        // flag 0b100: two literals, then distance 2 length 3 ("aba").
        Lz77Case{"reference",
                 "\x04"
                 "ab\x01\x00"s,
                 100, "ababa"},
        // distance 1, length 18: a run made from the byte just written, overlapping itself.
        Lz77Case{"overlapping run",
                 "\x02"
                 "x\x00\xF0"s,
                 100, "x" + std::string(18, 'x')},
        Lz77Case{"stops at the limit",
                 "\x02"
                 "x\x00\xF0"s,
                 5, "xxxxx"},
        // The padding of a topic block: the last reference is cut off.
        Lz77Case{"cut-off reference",
                 "\x02"
                 "x\x00"s,
                 100, "x"},
        Lz77Case{"empty", ""s, 100, ""}),
    [](const auto& info) {
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), ' ', '_');
        std::replace(name.begin(), name.end(), '-', '_');
        return name;
    });

TEST(Lz77, ReferenceBeforeTheStartReadsZerosAndSaysSo) {
    bool damaged = false;
    EXPECT_EQ(lz77_expand("\x01\x05\x00"s, 100, &damaged), std::string(3, '\0'));
    EXPECT_TRUE(damaged);
    // Partly before the start: the bytes that exist are copied.
    damaged = false;
    EXPECT_EQ(lz77_expand("\x02"
                          "a\x01\x00"s,
                          100, &damaged),
              "a\0a\0"s);
    EXPECT_TRUE(damaged);
    damaged = false;
    lz77_expand("\x04"
                "ab\x01\x00"s,
                100, &damaged);
    EXPECT_FALSE(damaged);
}

TEST(Lz77, PackedTextExpandsToItself) {
    std::string text;
    for (int i = 0; i < 3000; ++i)
        text += "もんだい " + std::to_string(i % 97) + (i % 5 ? "," : "\n");
    std::string binary;
    for (int i = 0; i < 5000; ++i) binary += static_cast<char>((i * 7919) >> 3);
    for (const std::string& input : {text, binary, std::string("a"), std::string()}) {
        std::string packed = writer::lz77_pack(input);
        EXPECT_EQ(lz77_expand(packed, input.size() + 100), input);
    }
    EXPECT_LT(writer::lz77_pack(text).size(), text.size() / 3);
}

// Builds a |Phrases file of version 3.0 (unpacked) or 3.1 (packed).
std::string phrases_file(const std::vector<std::string>& phrases, bool packed) {
    std::string out, text;
    writer::put_u16(out, static_cast<unsigned>(phrases.size()));
    writer::put_u16(out, 0x0100);
    for (const auto& p : phrases) text += p;
    if (packed) writer::put_u32(out, static_cast<std::uint32_t>(text.size()));
    unsigned offset = 2 * static_cast<unsigned>(phrases.size() + 1);
    writer::put_u16(out, offset);
    for (const auto& p : phrases) writer::put_u16(out, offset += static_cast<unsigned>(p.size()));
    return out + (packed ? writer::lz77_pack(text) : text);
}

TEST(OldPhrases, CodesExpandToPhrasesWithOrWithoutASpace) {
    for (bool packed : {false, true}) {
        PhraseTable table =
            PhraseTable::from_phrases(phrases_file({"Help", "File", "Manager"}, packed), packed);
        ASSERT_EQ(table.size(), 3u);
        EXPECT_EQ(table.phrase(2), "Manager");
        // 0x01 0x02: code 2 = phrase 1; 0x01 0x05: code 5 = phrase 2 followed by a space.
        EXPECT_EQ(table.expand("\x01\x02 \x01\x05!\x00x"s, 100), "File Manager !\0x"s);
        EXPECT_THROW(table.expand("\x01\x02"s, 3), FormatError);   // longer than declared
        EXPECT_THROW(table.expand("\x01\x09"s, 100), FormatError); // phrase 4 does not exist
        EXPECT_THROW(table.expand("\x01"s, 100), FormatError);     // code cut off
    }
}

TEST(OldPhrases, BrokenTablesAreRejected) {
    std::string good = phrases_file({"ab", "cd"}, false);
    std::string descending = good;
    descending[8] = 7; // the last phrase would end before it starts
    EXPECT_THROW(PhraseTable::from_phrases(descending, false), FormatError);
    EXPECT_THROW(PhraseTable::from_phrases(good.substr(0, 7), false), FormatError);
    std::string bad_first = good;
    bad_first[4] = 2;
    EXPECT_THROW(PhraseTable::from_phrases(bad_first, false), FormatError);
}

TEST(HallPhrases, IndexBitsAndAllCodeKinds) {
    // Two phrases of lengths 3 and 2 with BitCount 2: each length is 1 + the low bits, stored
    // least significant bit first: "0 01" (1+2=3), then "0 10" (1+1=2).
    std::string index;
    writer::put_u32(index, 1);
    writer::put_u32(index, 2); // entries
    writer::put_u32(index, 0);
    writer::put_u32(index, 5); // image size
    writer::put_u32(index, 5); // stored unpacked
    writer::put_u32(index, 0);
    writer::put_u16(index, 2); // BitCount
    writer::put_u16(index, 0x4A00);
    index += "\x14\x00\x00\x00"s; // bits 0..5: 0,0,1, 0,1,0
    PhraseTable table = PhraseTable::from_hall(index, "abcde");
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table.phrase(0), "abc");
    EXPECT_EQ(table.phrase(1), "de");
    // even: phrase ch/2; xx011: copy ch/8+1 bytes; x0111: spaces; x1111: NULs.
    std::string packed = "\x00\x02"s +
                         "\x0B"
                         "xy"s +
                         "\x17"s + "\x0F"s;
    EXPECT_EQ(table.expand(packed, 100), "abcdexy  \0"s);
    EXPECT_THROW(table.expand("\x01\x00"s, 100), FormatError); // phrase 128 does not exist
}

TEST(CompressedNumbers, WriterAndReaderAgree) {
    for (int v : {-16384, -64, -1, 0, 63, 64, 100, 16383}) {
        std::string s;
        writer::put_compressed_i16(s, v);
        ByteReader r(s);
        EXPECT_EQ(r.compressed_i16(), v);
        EXPECT_TRUE(r.at_end());
    }
    for (std::int32_t v : {-67108864, -16385, -16384, 0, 16383, 16384, 67108863}) {
        std::string s;
        writer::put_compressed_i32(s, v);
        ByteReader r(s);
        EXPECT_EQ(r.compressed_i32(), v);
        EXPECT_TRUE(r.at_end());
    }
    for (unsigned v : {0u, 127u, 128u, 32767u}) {
        std::string s;
        writer::put_compressed_u16(s, v);
        ByteReader r(s);
        EXPECT_EQ(r.compressed_u16(), v);
    }
    ByteReader cut("\x01"s);
    EXPECT_THROW(cut.compressed_u16(), FormatError);
}

TEST(RunLength, CopiesAndRepeats) {
    EXPECT_EQ(rle_expand("\x83"
                         "abc\x04z"s,
                         100),
              "abczzzz");
    EXPECT_EQ(rle_expand("\x7F"
                         "z"s,
                         5),
              "zzzzz");
    EXPECT_EQ(rle_expand("\x85"
                         "ab"s,
                         100),
              "ab"); // copy cut short by the end
}

TEST(Pictures, BrokenContainersReportInsteadOfThrowing) {
    EXPECT_NE(decode_picture("").error, "");
    EXPECT_NE(decode_picture("lP\x01\x00\xFF\xFF\xFF\x00"s).error, "");
    EXPECT_NE(decode_picture("lP\x01\x00\x08\x00\x00\x00\x08\x00"s).error, ""); // metafile
}

} // namespace
} // namespace help
