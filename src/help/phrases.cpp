/*
 * Loads a phrase table from either of two layouts and expands text that refers to it. Both loaders
 * end with the same form, one text and a list of offsets, where phrase i is the slice from offset
 * i to offset i + 1. The offsets are checked once on loading, so that phrase needs to test only
 * the number it is given. expand picks the byte code by the table's kind, and both codes append
 * through append_checked, which enforces the output limit.
 */
#include "help/phrases.hpp"

#include "help/byte_reader.hpp"
#include "help/lz77.hpp"

namespace help {

namespace {

// The subtraction cannot wrap, because the output grows only through this function and so never
// exceeds the limit.
void append_checked(std::string& out, std::string_view piece, std::size_t limit) {
    if (piece.size() > limit - out.size())
        throw FormatError("phrase compression: text longer than its record declares");
    out.append(piece);
}

// Offsets must rise and stay within the text, so that every phrase is a valid slice.
void check_offsets(const std::vector<std::uint32_t>& offsets, std::size_t text_size,
                   const char* what) {
    for (std::size_t i = 1; i < offsets.size(); ++i)
        if (offsets[i] < offsets[i - 1] || offsets[i] > text_size)
            throw FormatError(std::string(what) + ": phrase offsets out of order or range");
}

} // namespace

PhraseTable PhraseTable::from_phrases(std::string_view file, bool lz77) {
    ByteReader r(file, "|Phrases");
    std::uint16_t count = r.u16();
    if (r.u16() != 0x0100) r.fail("unknown phrase table layout");
    std::uint32_t unpacked_size = lz77 ? r.u32() : 0;
    PhraseTable table;
    table.m_kind = Kind::Old;
    // The extra entry marks the end of the last phrase.
    table.m_offsets.resize(count + 1u);
    for (auto& offset : table.m_offsets) offset = r.u16();
    std::uint32_t base = table.m_offsets[0];
    // Offsets count from the start of the offset table, so the first phrase begins right behind
    // it: 3 phrases need 4 entries of 2 bytes, and the first offset must be 8.
    if (base != 2u * (count + 1u)) r.fail("first phrase offset does not follow the table");
    // Makes the offsets relative to the phrase text. An offset below the base becomes 0 instead of
    // wrapping to a huge number.
    for (auto& offset : table.m_offsets) offset -= std::min(offset, base);
    std::string_view rest = r.take(r.left());
    table.m_text = lz77 ? lz77_expand(rest, unpacked_size) : std::string(rest);
    check_offsets(table.m_offsets, table.m_text.size(), "|Phrases");
    return table;
}

PhraseTable PhraseTable::from_hall(std::string_view index, std::string_view image) {
    ByteReader r(index, "|PhrIndex");
    r.u32();
    std::uint32_t count = r.u32();
    r.u32();
    std::uint32_t image_size = r.u32();
    std::uint32_t image_packed_size = r.u32();
    r.u32();
    unsigned bit_count = r.u16() & 0x0F;
    r.u16();
    // Each phrase length costs at least one bit, which bounds the count before allocating.
    if (count > r.left() * 8) r.fail("more phrases than the index can describe");

    std::string_view bits = r.take(r.left());
    std::size_t bit_pos = 0;
    // Takes bits from the lowest of each byte upwards and fails once the bytes are used up.
    auto get_bit = [&]() -> bool {
        if (bit_pos / 8 >= bits.size()) r.fail("phrase lengths cut short");
        bool set = (static_cast<unsigned char>(bits[bit_pos / 8]) >> (bit_pos % 8)) & 1;
        ++bit_pos;
        return set;
    };
    PhraseTable table;
    table.m_kind = Kind::Hall;
    table.m_offsets.assign(1, 0);
    table.m_offsets.reserve(count + 1);
    for (std::uint32_t i = 0; i < count; ++i) {
        // A length starts at 1, grows by 2^bit_count for each set bit up to the first clear one,
        // then adds low bits. With bit_count 2, the bits 1, 0, 1, 0 give 1 + 4 + 1 = 6.
        std::uint32_t n = 1;
        while (get_bit()) {
            n += 1u << bit_count;
            if (n > image_size) r.fail("phrase longer than the phrase image");
        }
        for (unsigned b = 0; b < bit_count && b < 5; ++b)
            if (get_bit()) n += 1u << b;
        table.m_offsets.push_back(table.m_offsets.back() + n);
    }
    // Equal sizes mean the image is stored unpacked. Otherwise a size that the packed bytes could
    // not reach is refused before expanding.
    if (image_packed_size != image_size) {
        if (image_size > image.size() * lz77_max_ratio) r.fail("impossible phrase image size");
        table.m_text = lz77_expand(image, image_size);
    } else {
        table.m_text = std::string(image.substr(0, image_size));
    }
    check_offsets(table.m_offsets, table.m_text.size(), "|PhrIndex");
    return table;
}

std::string_view PhraseTable::phrase(std::size_t i) const {
    if (i >= size()) throw FormatError("phrase number " + std::to_string(i) + " out of range");
    // The view points into the table's text, so it must not outlive the table.
    return std::string_view(m_text).substr(m_offsets[i], m_offsets[i + 1] - m_offsets[i]);
}

std::string PhraseTable::expand(std::string_view packed, std::size_t limit) const {
    switch (m_kind) {
    case Kind::Old:
        return expand_old(packed, limit);
    case Kind::Hall:
        return expand_hall(packed, limit);
    case Kind::None:
        break;
    }
    throw FormatError("topic text is phrase-compressed but the file has no phrase table");
}

std::string PhraseTable::expand_old(std::string_view packed, std::size_t limit) const {
    std::string out;
    ByteReader r(packed, "phrase-compressed text");
    while (!r.at_end()) {
        unsigned ch = r.u8();
        // Bytes 1 to 15 start a two-byte phrase code; 0 and everything from 16 up stand for
        // themselves.
        if (ch == 0 || ch > 15) {
            append_checked(out, std::string_view(&packed[r.pos() - 1], 1), limit);
            continue;
        }
        // The lowest bit of the code asks for a space after the phrase. The bytes 2 and 5 give 256
        // + 5 = 261, which is phrase 130 followed by a space.
        unsigned code = (ch - 1) * 256 + r.u8();
        append_checked(out, phrase(code / 2), limit);
        if (code & 1) append_checked(out, " ", limit);
    }
    return out;
}

std::string PhraseTable::expand_hall(std::string_view packed, std::size_t limit) const {
    std::string out;
    ByteReader r(packed, "Hall-compressed text");
    while (!r.at_end()) {
        unsigned ch = r.u8();
        // The low bits of the byte choose the form. An even byte is one of the first 128 phrases:
        // 6 is phrase 3.
        if (!(ch & 1)) {
            append_checked(out, phrase(ch / 2), limit);
        } else if ((ch & 3) == 1) {
            // Phrases from 128 on take a second byte: 5 and then 10 give 128 + 256 + 10 = 394.
            append_checked(out, phrase(128 + (ch / 4) * 256 + r.u8()), limit);
        } else if ((ch & 7) == 3) {
            // A run of literal bytes: 19 means that the next 19 / 8 + 1 = 3 bytes are copied as
            // they are.
            append_checked(out, r.take(ch / 8 + 1), limit);
        } else {
            // The high four bits hold the count less one: 0x27 is three spaces and 0x2F three
            // NULs. The NULs matter because they separate a record's strings.
            char fill = (ch & 15) == 7 ? ' ' : '\0';
            std::size_t n = ch / 16 + 1;
            append_checked(out, std::string(n, fill), limit);
        }
    }
    return out;
}

} // namespace help
