#include "help/writer/hlp_writer.hpp"

#include <algorithm>
#include <cstdint>
#include <stdexcept>

#include "help/help_file.hpp"
#include "help/writer/btree_out.hpp"
#include "help/writer/bytes_out.hpp"
#include "help/writer/lz77_pack.hpp"
#include "text/sjis.hpp"

namespace help::writer {

namespace {

constexpr std::uint32_t block_size = 4096;
constexpr std::uint32_t block_header = 12;
constexpr std::uint32_t unpacked_block = 16384;
constexpr std::uint32_t link_header = 21;
constexpr std::uint32_t none = 0xFFFFFFFF;
constexpr std::size_t topic_header_data = 28;

// Fonts of the written file, in |FONT order.
enum FontId { normal_font, bold_font, heading_font, title_font };

struct Link {
    std::uint8_t type = 0;
    std::string data1;
    std::string data2;
    std::size_t topic = 0;
    std::uint32_t block = 0;
    std::uint32_t position = 0; // TOPICPOS
    std::uint32_t offset = 0;   // TOPICOFFSET
    std::size_t size() const { return link_header + data1.size() + data2.size(); }
};

// Writes one paragraph's formatting commands and strings: every command follows a string,
// perhaps an empty one.
class ParagraphOut {
public:
    void command(std::string_view bytes) {
        put_stringz(m_data2, text::from_utf8(m_pending));
        m_pending.clear();
        m_commands.append(bytes);
    }
    void font(FontId id) {
        if (id == m_font) return;
        std::string c("\x80");
        put_u16(c, id);
        command(c);
        m_font = id;
    }
    void text(std::string_view utf8) {
        for (char ch : utf8) {
            if (ch == '\t')
                command("\x83");
            else
                m_pending += ch;
        }
    }
    Link finish(int space_above, int space_below) {
        command("\x82");
        command("\xFF");
        Link link;
        link.type = 0x20;
        link.data2 = std::move(m_data2);
        put_compressed_i32(link.data1, static_cast<std::int32_t>(link.data2.size()));
        put_compressed_u16(link.data1, static_cast<unsigned>(link.data2.size()));
        put_u8(link.data1, 0);
        put_u8(link.data1, 0x80);
        put_u16(link.data1, 0);
        put_u16(link.data1, 0x0002 | 0x0004); // space above and below follow
        put_compressed_i16(link.data1, space_above);
        put_compressed_i16(link.data1, space_below);
        link.data1 += m_commands;
        return link;
    }

private:
    std::string m_pending;
    std::string m_data2;
    std::string m_commands;
    int m_font = -1;
};

Link paragraph_link(const SourceParagraph& p) {
    ParagraphOut out;
    FontId base = p.heading ? heading_font : normal_font;
    out.font(base);
    for (const Span& span : p.spans) {
        out.font(span.bold && !p.heading ? bold_font : base);
        if (span.jump.empty()) {
            out.text(span.text);
            continue;
        }
        std::string jump("\xE3");
        put_u32(jump, context_hash(span.jump));
        out.command(jump);
        out.text(span.text);
        out.command("\x89");
    }
    // Sizes in half points: headings stand apart from what comes before them.
    return out.finish(p.heading ? 12 : 0, 6);
}

Link title_link(const std::string& title) {
    ParagraphOut out;
    out.font(title_font);
    out.text(title);
    return out.finish(0, 12);
}

Link header_link(std::size_t topic, const std::string& title) {
    Link link;
    link.type = 2;
    link.topic = topic;
    link.data1.assign(topic_header_data, '\0'); // filled in once positions are known
    put_stringz(link.data2, text::from_utf8(title));
    return link;
}

// Places links into blocks, none crossing a block's end, each block packing into 4 KB.
// `margin` leaves room for the topic headers' real values, which change the packed size.
std::vector<std::string> place(std::vector<Link>& links, std::size_t margin) {
    const std::size_t room = block_size - block_header - margin;
    std::vector<std::string> blocks(1);
    std::uint32_t count = 0;
    std::size_t packed_bound = 0; // never less than the current block's packed size
    for (Link& link : links) {
        std::string bytes(link_header, '\0');
        bytes += link.data1;
        bytes += link.data2;
        std::string candidate = blocks.back() + bytes;
        // Packing adds at most one flag byte per eight bytes, so most links need no trial.
        std::size_t bound = packed_bound + bytes.size() + bytes.size() / 8 + 2;
        if (bound > room && candidate.size() <= unpacked_block) bound = lz77_pack(candidate).size();
        bool fits = candidate.size() <= unpacked_block && bound <= room;
        if (fits) packed_bound = bound;
        if (!fits) {
            if (blocks.back().empty())
                throw std::runtime_error("a paragraph is too long for one topic block");
            blocks.emplace_back();
            count = 0;
            candidate = bytes;
            packed_bound = bytes.size() + bytes.size() / 8 + 2;
            if (packed_bound > room) packed_bound = lz77_pack(bytes).size();
            if (bytes.size() > unpacked_block || packed_bound > room)
                throw std::runtime_error("a paragraph is too long for one topic block");
        }
        link.block = static_cast<std::uint32_t>(blocks.size() - 1);
        link.position = link.block * unpacked_block +
                        static_cast<std::uint32_t>(blocks.back().size()) + block_header;
        link.offset = (link.block << 15) + count;
        if (link.type == 0x20) count += static_cast<std::uint32_t>(link.data2.size());
        blocks.back() = std::move(candidate);
    }
    return blocks;
}

void fill_links(std::vector<Link>& links) {
    for (std::size_t i = 0; i < links.size(); ++i) {
        Link& link = links[i];
        if (link.type != 2) continue;
        std::size_t next_header = i + 1;
        std::uint32_t topic_size = static_cast<std::uint32_t>(link.size());
        while (next_header < links.size() && links[next_header].type != 2)
            topic_size += static_cast<std::uint32_t>(links[next_header++].size());
        link.data1.clear();
        put_u32(link.data1, topic_size);
        put_u32(link.data1, none); // no browse sequence
        put_u32(link.data1, none);
        put_u32(link.data1, static_cast<std::uint32_t>(link.topic));
        put_u32(link.data1, none); // no non-scrolling region
        put_u32(link.data1, i + 1 < links.size() ? links[i + 1].position : none);
        put_u32(link.data1, next_header < links.size() ? links[next_header].position : none);
    }
}

std::string topic_file(std::vector<Link>& links) {
    for (std::size_t margin = 64;; margin *= 2) {
        if (margin > 1024) throw std::runtime_error("topic blocks do not pack into 4 KB");
        std::vector<std::string> blocks = place(links, margin);
        fill_links(links);
        std::vector<std::string> unpacked(blocks.size());
        std::uint32_t last_header = 0;
        std::vector<std::uint32_t> header_before(blocks.size(), 0), last_in(blocks.size(), none),
            first_in(blocks.size(), none);
        for (std::size_t i = 0; i < links.size(); ++i) {
            const Link& l = links[i];
            std::string& b = unpacked[l.block];
            if (b.empty()) {
                first_in[l.block] = l.position;
                header_before[l.block] = last_header;
            }
            put_u32(b, static_cast<std::uint32_t>(l.size()));
            put_u32(b, static_cast<std::uint32_t>(l.data2.size()));
            put_u32(b, i == 0 ? none : links[i - 1].position);
            put_u32(b, i + 1 == links.size() ? none : links[i + 1].position);
            put_u32(b, static_cast<std::uint32_t>(link_header + l.data1.size()));
            put_u8(b, l.type);
            b += l.data1;
            b += l.data2;
            last_in[l.block] = l.position;
            if (l.type == 2) last_header = l.position;
        }
        std::string out;
        bool fits = true;
        for (std::size_t b = 0; b < unpacked.size() && fits; ++b) {
            std::string packed = lz77_pack(unpacked[b]);
            fits = packed.size() <= block_size - block_header;
            put_u32(out, b == 0 ? none : last_in[b - 1]);
            put_u32(out, first_in[b]);
            put_u32(out, header_before[b]);
            out += packed;
            if (b + 1 < unpacked.size()) out.resize((b + 1) * block_size, '\0');
        }
        if (fits) return out;
    }
}

std::string system_file(const Source& source, std::uint32_t contents_offset) {
    std::string out;
    put_u16(out, 0x036C);
    put_u16(out, 21); // version 3.1
    put_u16(out, 1);
    put_u32(out, 0); // no date, so that the same source gives the same bytes
    put_u16(out, 4); // LZ77 in 4 KB blocks
    std::string title;
    put_stringz(title, text::from_utf8(source.title));
    put_u16(out, 1);
    put_u16(out, static_cast<unsigned>(title.size()));
    out += title;
    put_u16(out, 3);
    put_u16(out, 4);
    put_u32(out, contents_offset);
    return out;
}

std::string font_file() {
    const std::string face = text::from_utf8("ＭＳ ゴシック");
    constexpr std::size_t face_size = 32;
    struct Descriptor {
        unsigned attributes, half_points;
        std::uint32_t rgb;
    };
    const Descriptor fonts[] = {{0, 20, 0}, {1, 20, 0}, {1, 24, 0x000080}, {1, 28, 0x000080}};
    std::string out;
    put_u16(out, 1);
    put_u16(out, std::size(fonts));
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

} // namespace

std::string write_help(const Source& source) {
    std::vector<Link> links;
    for (std::size_t t = 0; t < source.topics.size(); ++t) {
        const SourceTopic& topic = source.topics[t];
        links.push_back(header_link(t, topic.title));
        if (!topic.title.empty()) links.push_back(title_link(topic.title));
        for (const auto& p : topic.paragraphs) links.push_back(paragraph_link(p));
    }
    links.push_back(header_link(source.topics.size(), "")); // the chain's end
    std::string topics = topic_file(links);

    std::vector<std::uint32_t> topic_offsets;
    for (const Link& l : links)
        if (l.type == 2) topic_offsets.push_back(l.offset);

    std::vector<std::pair<std::int32_t, std::uint32_t>> contexts;
    std::vector<BtreeEntry> titles;
    std::uint32_t contents_offset = topic_offsets[0];
    for (std::size_t t = 0; t < source.topics.size(); ++t) {
        const SourceTopic& topic = source.topics[t];
        contexts.emplace_back(static_cast<std::int32_t>(context_hash(topic.context)),
                              topic_offsets[t]);
        if (topic.context == source.contents) contents_offset = topic_offsets[t];
        BtreeEntry title;
        put_u32(title.key, topic_offsets[t]);
        title.bytes = title.key;
        put_stringz(title.bytes, text::from_utf8(topic.title));
        titles.push_back(std::move(title));
    }
    std::sort(contexts.begin(), contexts.end());
    std::vector<BtreeEntry> context_entries;
    for (auto [hash, offset] : contexts) {
        BtreeEntry e;
        put_u32(e.key, static_cast<std::uint32_t>(hash));
        e.bytes = e.key;
        put_u32(e.bytes, offset);
        context_entries.push_back(std::move(e));
    }

    // Internal files in the directory's (byte) order.
    const std::pair<std::string, std::string> files[] = {
        {"|CONTEXT", build_btree(context_entries, "L4", false)}, {"|FONT", font_file()},
        {"|SYSTEM", system_file(source, contents_offset)},       {"|TOPIC", topics},
        {"|TTLBTREE", build_btree(titles, "Lz", false)},
    };
    std::string out(16, '\0');
    std::vector<BtreeEntry> directory;
    auto put_file = [&out](const std::string& bytes, unsigned flags) {
        std::uint32_t at = static_cast<std::uint32_t>(out.size());
        put_u32(out, static_cast<std::uint32_t>(bytes.size() + 9));
        put_u32(out, static_cast<std::uint32_t>(bytes.size()));
        put_u8(out, flags);
        out += bytes;
        return at;
    };
    for (const auto& [name, bytes] : files) {
        BtreeEntry e;
        put_stringz(e.key, name);
        e.bytes = e.key;
        put_u32(e.bytes, put_file(bytes, 0));
        directory.push_back(std::move(e));
    }
    std::uint32_t directory_at = put_file(build_btree(directory, "z4", true), 4);
    set_u32(out, 0, 0x00035F3F);
    set_u32(out, 4, directory_at);
    set_u32(out, 8, none);
    set_u32(out, 12, static_cast<std::uint32_t>(out.size()));
    return out;
}

} // namespace help::writer
