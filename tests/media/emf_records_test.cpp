// The EMF record layer on records that real writers make and stricter checks refused: text
// records without their rectangle or spacing, and comments of any content.
#include <algorithm>
#include <gtest/gtest.h>
#include <optional>

#include "emf_builder.hpp"
#include "gui_environment.hpp"
#include "media/decoders.hpp"

using media::DecodeError;
using media::Picture;
using media_test::Emf;

namespace {

constexpr std::uint32_t kNoRect = 0x100, kOpaque = 0x2, kPdy = 0x2000;

Picture decode(std::string_view bytes) {
    return media::decode_emf(bytes, 200, 60, media::MetafileText::Draw);
}

std::string le32(std::uint32_t v) {
    return {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
}

// An EXTTEXTOUTW record's bytes after its type and size: `text` at (5, 5), the rectangle
// unless the options say ETO_NO_RECT, then the spacing offset, the string and `spacing`
// entries of 8 pixels (none: offset zero). string_at and dx_at, when given, replace the offsets.
std::string text_record(const std::u16string& text, std::uint32_t options, std::size_t spacing,
                        std::optional<std::uint32_t> string_at = {},
                        std::optional<std::uint32_t> dx_at = {}) {
    std::string r;
    for (std::int32_t v : {0, 0, 199, 59, 1, 0, 0, 5, 5}) r += le32(std::uint32_t(v));
    const bool rect = !(options & kNoRect);
    const std::uint32_t string_offset = 8 + 36 + 4 + 4 + (rect ? 16 : 0) + 4;
    const std::uint32_t string_bytes = std::uint32_t(text.size() * 2 + 3) / 4 * 4;
    r += le32(std::uint32_t(text.size()));
    r += le32(string_at.value_or(string_offset));
    r += le32(options);
    if (rect)
        for (std::int32_t v : {0, 0, 199, 59}) r += le32(std::uint32_t(v));
    r += le32(dx_at.value_or(spacing ? string_offset + string_bytes : 0));
    for (char16_t c : text) r += std::string{char(c), char(c >> 8)};
    if (text.size() % 2) r += std::string(2, '\0');
    for (std::size_t i = 0; i < spacing; ++i) r += le32(8);
    return r;
}

bool inked(const Picture& p) {
    return std::any_of(p.pixels.begin(), p.pixels.end(),
                       [](std::uint32_t px) { return (px >> 24) != 0; });
}

TEST(EmfRecords, TextRecordsOfEveryLayoutPlay) {
    const std::u16string word = u"Text";
    const std::u16string line(40, u'A'); // longer than room for spacing it does not have
    struct Case {
        const char* what;
        std::string record;
    };
    const Case cases[] = {
        {"rectangle and spacing", text_record(word, 0, word.size())},
        {"ETO_NO_RECT with spacing", text_record(word, kNoRect, word.size())},
        {"ETO_NO_RECT, opaque", text_record(word, kNoRect | kOpaque, word.size())},
        {"ETO_NO_RECT without spacing", text_record(word, kNoRect, 0)},
        {"long line without spacing", text_record(line, 0, 0)},
        {"long line, ETO_NO_RECT, without spacing", text_record(line, kNoRect, 0)},
        {"ETO_PDY: two entries a character", text_record(word, kPdy, 2 * word.size())},
    };
    for (const Case& c : cases) {
        Emf e(200, 60);
        e.record_bytes(84, c.record);
        Picture p;
        ASSERT_NO_THROW(p = decode(e.bytes())) << c.what;
        EXPECT_TRUE(inked(p)) << c.what << ": the text is drawn";
        // Nothing claims the rectangle's background where there is none.
        if (c.record.find(le32(kNoRect | kOpaque)) != std::string::npos) {
            EXPECT_EQ(p.pixels[59 * 200 + 199], 0u) << c.what;
        }
    }
}

TEST(EmfRecords, TextOutsideItsRecordFails) {
    const std::u16string word = u"Text";
    struct Case {
        const char* what;
        std::string record;
    };
    const Case cases[] = {
        {"string past the end", text_record(word, kNoRect, 0, 400)},
        {"spacing past the end", text_record(word, kNoRect, 0, std::nullopt, 60)},
        {"ETO_PDY spacing of one entry a character", text_record(word, kPdy, word.size())},
    };
    for (const Case& c : cases) {
        Emf e(200, 60);
        e.record_bytes(84, c.record);
        try {
            decode(e.bytes());
            ADD_FAILURE() << c.what << ": decoded";
        } catch (const DecodeError& error) {
            EXPECT_STREQ(error.what(), "拡張メタファイルが有効ではありません") << c.what;
        }
    }
}

// A comment's data: its size, then the bytes.
std::string comment(std::string_view data) {
    return le32(std::uint32_t(data.size())) + std::string(data);
}

TEST(EmfRecords, CommentsNeverMakeAFileInvalid) {
    const std::string plus = le32(0x2B464D45); // "EMF+"
    // An EMF+ header record: type, flags, size 28, data size 16, version, flags, dpi x and y.
    const std::string header = std::string("\x01\x40\x01\x00", 4) + le32(28) + le32(16) +
                               le32(0xDBC01002) + le32(0) + le32(96) + le32(96);
    struct Case {
        const char* what;
        std::string data;
    };
    const Case cases[] = {
        {"EMF+ header and 4 bytes of padding", plus + header + std::string(4, '\0')},
        {"EMF+ record longer than its comment", plus + header.substr(0, 4) + le32(999)},
        {"EMF+ record of an unknown type",
         plus + std::string("\x77\x77\0\0", 4) + le32(12) + le32(0)},
        {"a writer's private data", std::string("GDIC\x01\x02\x03\x04\x05", 9)},
        {"empty", ""},
    };
    for (const Case& c : cases) {
        Emf e(40, 40, 2);
        e.record_bytes(70, comment(c.data));
        e.record(39, {1, 0, 0x0000FF, 0}).record(37, {1}).record(37, {std::int32_t(0x80000008)});
        e.record(43, {0, 0, 40, 40});
        Picture p;
        ASSERT_NO_THROW(p = decode(e.bytes())) << c.what;
        EXPECT_EQ(p.pixels[20 * p.stored_width + 20], 0xFFFF0000u) << c.what;
    }
}

} // namespace
