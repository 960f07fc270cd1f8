/*
 * Produces the bytes of a help file's smaller internal files: system records, fonts, keyword
 * indexes, context hashes and topic titles. Text is converted from UTF-8 to the Japanese code page
 * before it is measured, cut or sorted. The functions that take topic_offsets expect one offset
 * for each topic, in the source's order, and the trees need their entries sorted before
 * build_btree gets them.
 */
#include "help/writer/files_out.hpp"

#include <algorithm>
#include <cctype>
#include <iterator>

#include "help/help_file.hpp"
#include "help/writer/btree_out.hpp"
#include "help/writer/bytes_out.hpp"
#include "text/sjis.hpp"

namespace help::writer {

namespace {

constexpr std::size_t window_type_size = 10;
constexpr std::size_t window_name_size = 9;
constexpr std::size_t window_caption_size = 51;
constexpr unsigned window_fields = 0x0002 | 0x0004 | 0x0100 | 0x0200; // name, caption, colours
// In the order x, y, width, height, matching the place array in window_record.
constexpr unsigned window_place_bits[] = {0x0008, 0x0010, 0x0020, 0x0040};

// The length is a 16-bit number, so the data has to stay below 65536 bytes.
void put_record(std::string& out, unsigned type, const std::string& data) {
    put_u16(out, type);
    put_u16(out, static_cast<unsigned>(data.size()));
    out += data;
}

void put_fixed(std::string& out, const std::string& s, std::size_t size) {
    // Cuts to one byte less than the field, so at least one zero always ends the text: a 12-byte
    // name in a 9-byte field keeps 8.
    std::string field = s.substr(0, size - 1);
    field.resize(size, '\0');
    out += field;
}

void put_colorref(std::string& out, std::uint32_t rgb) {
    put_u8(out, rgb >> 16);
    put_u8(out, rgb >> 8);
    put_u8(out, rgb);
    put_u8(out, 0);
}

// Builds a record of a fixed 90 bytes. A negative place is written as 0 with its bit left clear,
// so the fields behind it do not move: with only y set, the bits are 0x0306 | 0x0010 = 0x0316.
std::string window_record(const SourceWindow& w) {
    const int place[] = {w.x, w.y, w.width, w.height};
    unsigned bits = window_fields;
    for (int i = 0; i < 4; ++i)
        if (place[i] >= 0) bits |= window_place_bits[i];
    std::string out;
    put_u16(out, bits);
    put_fixed(out, "", window_type_size);
    put_fixed(out, text::from_utf8(w.name), window_name_size);
    put_fixed(out, text::from_utf8(w.caption), window_caption_size);
    for (int v : place) put_u16(out, static_cast<unsigned>(std::max(v, 0)));
    put_u16(out, 0);
    put_colorref(out, w.rgb);
    put_colorref(out, w.non_scrolling_rgb);
    return out;
}

std::string lower(std::string s) {
    // tolower is undefined for negative values, which bytes above 0x7F would be as a signed char.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

} // namespace

std::string system_file(const Source& source, std::uint32_t contents_offset) {
    std::string out;
    bool v30 = source.version == Source::Version::V30;
    put_u16(out, 0x036C);
    put_u16(out, v30 ? 15 : source.version == Source::Version::V31 ? 21 : 33);
    put_u16(out, 1);
    put_u32(out, 0);           // no date, so that the same source gives the same bytes
    put_u16(out, v30 ? 0 : 4); // LZ77 in 4 KB blocks
    std::string title;
    put_stringz(title, text::from_utf8(source.title));
    // A 3.0 file holds the bare title where later ones have records, so the contents offset,
    // macros and windows are not written for it.
    if (v30) return out + title;
    put_record(out, 1, title);
    std::string contents;
    put_u32(contents, contents_offset);
    put_record(out, 3, contents);
    for (const std::string& macro : source.macros) {
        std::string data;
        put_stringz(data, text::from_utf8(macro));
        put_record(out, 4, data);
    }
    for (const SourceWindow& w : source.windows) put_record(out, 6, window_record(w));
    if (source.version == Source::Version::V40) {
        std::string lcid;
        put_u16(lcid, 0x0411); // Japanese
        lcid.append(6, '\0');
        put_record(out, 9, lcid);
        std::string charset;
        put_u16(charset, 128); // SHIFTJIS_CHARSET
        put_record(out, 11, charset);
    }
    return out;
}

std::string font_file() {
    const std::string face = text::from_utf8("ＭＳ ゴシック");
    constexpr std::size_t face_size = 32;
    struct Descriptor {
        unsigned attributes, half_points;
        std::uint32_t rgb;
    };
    // A font's number is its position here. Sizes are in half points, so 20 means 10 point.
    const Descriptor fonts[] = {{0, 20, 0}, {1, 20, 0}, {1, 24, 0x000080}, {1, 28, 0x000080}};
    std::string out;
    put_u16(out, 1);
    put_u16(out, std::size(fonts));
    // Offsets from the start of the file: the face names follow this 8-byte header, and the
    // descriptors follow the one 32-byte name, at 40.
    put_u16(out, 8);
    put_u16(out, 8 + face_size);
    std::string name = face;
    name.resize(face_size, '\0');
    out += name;
    for (const auto& f : fonts) {
        put_u8(out, f.attributes);
        put_u8(out, f.half_points);
        put_u8(out, 3); // swiss
        put_u16(out, 0);
        put_u8(out, f.rgb >> 16);
        put_u8(out, f.rgb >> 8);
        put_u8(out, f.rgb);
        out.append(3, '\xFF');
    }
    return out;
}

// Adds three files for one keyword letter: the tree of words, the topic offsets they point to, and
// a map of the tree's leaves. Without keywords nothing is added.
void add_keyword_files(std::map<std::string, std::string>& files, char letter,
                       const std::vector<std::vector<std::string>>& keywords,
                       const std::vector<std::uint32_t>& topic_offsets) {
    // Keywords in the code page, ordered as the index lists them: case-blind.
    std::map<std::string, std::pair<std::string, std::vector<std::uint32_t>>> index;
    for (std::size_t t = 0; t < keywords.size(); ++t)
        for (const std::string& word : keywords[t]) {
            std::string bytes = text::from_utf8(word);
            // The lower-case form sorts "Help" next to "help", and the original behind it keeps
            // them as two entries. The zero between them sorts below other bytes, so "help" comes
            // before "helper".
            auto& [stored, offsets] = index[lower(bytes) + '\0' + bytes];
            stored = bytes;
            // Topics are visited in order, so a word repeated within one topic can only match the
            // last offset stored.
            if (offsets.empty() || offsets.back() != topic_offsets[t])
                offsets.push_back(topic_offsets[t]);
        }
    if (index.empty()) return;
    std::string data;
    std::vector<BtreeEntry> entries;
    for (const auto& [key, value] : index) {
        BtreeEntry e;
        put_stringz(e.key, value.first);
        e.bytes = e.key;
        put_u16(e.bytes, static_cast<unsigned>(value.second.size()));
        // The size before this word's offsets are added is where they begin: after a first word
        // with two topics, the second word's data starts at byte 8.
        put_u32(e.bytes, static_cast<std::uint32_t>(data.size()));
        for (std::uint32_t offset : value.second) put_u32(data, offset);
        entries.push_back(std::move(e));
    }
    std::vector<int> leaf_counts;
    std::string prefix = std::string("|") + letter;
    files[prefix + "WBTREE"] = build_btree(entries, "F24", false, &leaf_counts);
    files[prefix + "WDATA"] = data;
    std::string map;
    std::uint32_t first = 0;
    for (std::size_t page = 0; page < leaf_counts.size(); ++page) {
        // Pairs each leaf with the number of its first keyword: leaves of 120 and 95 words give 0
        // for page 0 and 120 for page 1.
        put_u32(map, first);
        put_u16(map, static_cast<unsigned>(page));
        first += static_cast<std::uint32_t>(leaf_counts[page]);
    }
    files[prefix + "WMAP"] = map;
}

std::string context_file(const Source& source, const std::vector<std::uint32_t>& topic_offsets) {
    std::vector<std::pair<std::int32_t, std::uint32_t>> contexts;
    // The hash is made signed so that sorting follows signed order: 0x80000000 counts as negative
    // and comes before 1. Writing it back as unsigned keeps the same bits.
    for (std::size_t t = 0; t < source.topics.size(); ++t)
        contexts.emplace_back(static_cast<std::int32_t>(context_hash(source.topics[t].context)),
                              topic_offsets[t]);
    std::sort(contexts.begin(), contexts.end());
    std::vector<BtreeEntry> entries;
    for (auto [hash, offset] : contexts) {
        BtreeEntry e;
        put_u32(e.key, static_cast<std::uint32_t>(hash));
        e.bytes = e.key;
        put_u32(e.bytes, offset);
        entries.push_back(std::move(e));
    }
    return build_btree(entries, "L4", false);
}

// The offsets are the keys and are not sorted here, so they must already rise from topic to topic.
std::string title_file(const Source& source, const std::vector<std::uint32_t>& topic_offsets) {
    std::vector<BtreeEntry> titles;
    for (std::size_t t = 0; t < source.topics.size(); ++t) {
        BtreeEntry title;
        put_u32(title.key, topic_offsets[t]);
        title.bytes = title.key;
        put_stringz(title.bytes, text::from_utf8(source.topics[t].title));
        titles.push_back(std::move(title));
    }
    return build_btree(titles, "Lz", false);
}

} // namespace help::writer
