/*
 * Turns a list of topic links into the bytes of the |TOPIC file. Placing comes first and gives
 * each link its block, position and offset; writing then stores those numbers in link, block and
 * topic headers. 3.0 links are placed once into plain blocks, while later versions place, fill and
 * pack, and start over with more spare room when a block comes out too big. Both paths change the
 * caller's links in place and rely on a topic header keeping the length that header_link gave it.
 */
#include "help/writer/topic_out.hpp"

#include <stdexcept>

#include "help/writer/bytes_out.hpp"
#include "help/writer/lz77_pack.hpp"
#include "text/sjis.hpp"

namespace help::writer {

namespace {

constexpr std::uint32_t block_header = 12;
constexpr std::uint32_t packed_block = 4096;
constexpr std::uint32_t unpacked_block = 16384;
constexpr std::uint32_t plain_block = 2048;
// Stored where a link, block or topic has no neighbour to name. The last topic header before a
// block is the exception: it is 0 when there is none.
constexpr std::uint32_t none = 0xFFFFFFFF;
// Seven values of 4 bytes, against three in 3.0. fill_headers must write exactly as many, or the
// links behind a header would miss their recorded positions.
constexpr std::size_t header_data_31 = 28;
constexpr std::size_t header_data_30 = 12;
constexpr std::uint32_t first_topic_number = 16; // 3.0 numbers topics from 16

std::string link_bytes(const Link& l) {
    // Zeros stand in for the header because the neighbours' positions are not known yet: the
    // length is right, but the packed size is only close.
    std::string bytes(link_header, '\0');
    return bytes + l.data1 + l.data2;
}

// Places links into blocks, none crossing a block's end, each block packing into 4 KB.
// `margin` leaves room for the topic headers' real values, which change the packed size.
std::vector<std::string> place_packed(std::vector<Link>& links, std::size_t margin) {
    const std::size_t room = packed_block - block_header - margin;
    std::vector<std::string> blocks(1);
    std::uint32_t count = 0;
    std::size_t packed_bound = 0; // never less than the current block's packed size
    for (Link& link : links) {
        std::string bytes = link_bytes(link);
        std::string candidate = blocks.back() + bytes;
        // Packing adds at most one flag byte per eight bytes, so most links need no trial.
        std::size_t bound = packed_bound + bytes.size() + bytes.size() / 8 + 2;
        // Only a bound above the room costs a real packing, whose exact size then replaces the
        // estimate. With room for 4020 bytes, links of 800 add 902 each: four pass on the estimate
        // (3608), the fifth (4510) is packed to find out.
        if (bound > room && candidate.size() <= unpacked_block) bound = lz77_pack(candidate).size();
        bool fits = candidate.size() <= unpacked_block && bound <= room;
        if (fits) packed_bound = bound;
        if (!fits) {
            // If an empty block cannot take the link, a fresh one cannot either.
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
        // The link's start, so it is taken before `candidate` replaces the block: block 2 holding
        // 500 bytes gives 2 * 16384 + 500 + 12 = 33280.
        link.position = link.block * unpacked_block +
                        static_cast<std::uint32_t>(blocks.back().size()) + block_header;
        // Only data2 of type 0x20 links advances the count, and it restarts with each block: block
        // 2 after 300 such bytes gives 65536 + 300 = 65836.
        link.offset = (link.block << 15) + count;
        if (link.type == 0x20) count += static_cast<std::uint32_t>(link.data2.size());
        blocks.back() = std::move(candidate);
    }
    // The caller uses only the number of blocks and builds their bytes again with real headers.
    return blocks;
}

// 3.0: plain blocks; positions are offsets into the |TOPIC file itself.
std::size_t place_plain(std::vector<Link>& links) {
    std::uint32_t at = block_header;
    for (Link& link : links) {
        if (link.size() > plain_block - block_header)
            throw std::runtime_error("a paragraph is too long for a 3.0 topic block");
        // A link that would cross the block's end moves behind the next block's header: at 2000, a
        // link of 100 bytes goes to 2048 + 12 = 2060.
        if (at % plain_block + link.size() > plain_block)
            at = (at / plain_block + 1) * plain_block + block_header;
        link.block = at / plain_block;
        link.position = link.offset = at;
        at += static_cast<std::uint32_t>(link.size());
    }
    return at;
}

struct TopicSpan {
    std::size_t header;
    std::size_t end; // the next header
};

// A type 2 link closes the span before it and opens its own, which runs to the end of the list
// until another header cuts it. The last header of no topic gets a span too.
std::vector<TopicSpan> topic_spans(const std::vector<Link>& links) {
    std::vector<TopicSpan> spans;
    for (std::size_t i = 0; i < links.size(); ++i) {
        if (links[i].type != 2) continue;
        if (!spans.empty()) spans.back().end = i;
        spans.push_back({i, links.size()});
    }
    return spans;
}

// Needs placed links, since later versions store their positions and offsets. It can run again
// after a new placing, because data1 is rewritten at the same length.
void fill_headers(std::vector<Link>& links, const std::vector<TopicHeader>& headers,
                  Source::Version version) {
    std::vector<TopicSpan> spans = topic_spans(links);
    // Topic 3 becomes 19 in 3.0 and its header link's offset in later versions. An index of 0 or
    // more must name an existing topic.
    auto topic_value = [&](int topic) -> std::uint32_t {
        if (topic < 0) return none;
        if (version == Source::Version::V30) return first_topic_number + topic;
        return links[spans[topic].header].offset;
    };
    for (std::size_t t = 0; t < spans.size(); ++t) {
        auto [h, end] = spans[t];
        Link& link = links[h];
        // Summed before data1 is cleared below, so that the header still counts in full.
        std::uint32_t topic_size = 0;
        for (std::size_t i = h; i < end; ++i)
            topic_size += static_cast<std::uint32_t>(links[i].size());
        TopicHeader header = t < headers.size() ? headers[t] : TopicHeader{};
        link.data1.clear();
        put_u32(link.data1, topic_size);
        put_u32(link.data1, topic_value(header.browse_previous));
        if (version == Source::Version::V30) {
            // HC30 ends a sequence with 0xFFFF as well as -1; readers meet both.
            put_u32(link.data1, header.browse_next < 0 ? 0xFFFF : topic_value(header.browse_next));
            continue;
        }
        put_u32(link.data1, topic_value(header.browse_next));
        // Non-scrolling records must directly follow the header, as the scan stops at the first
        // other one. With two of them, the fields name links h + 1 and h + 3, then the next
        // header.
        std::size_t scroll = h + 1;
        while (scroll < end && links[scroll].non_scrolling) ++scroll;
        put_u32(link.data1, static_cast<std::uint32_t>(t));
        put_u32(link.data1, scroll > h + 1 ? links[h + 1].position : none);
        put_u32(link.data1, scroll < links.size() ? links[scroll].position : none);
        put_u32(link.data1, end < links.size() ? links[end].position : none);
    }
}

// The 21 bytes before a link's data. 3.0 files chain links by distances and lead the last
// one to the end of the data.
void put_link_header(std::string& out, const std::vector<Link>& links, std::size_t i,
                     Source::Version version, std::uint32_t end) {
    const Link& l = links[i];
    put_u32(out, static_cast<std::uint32_t>(l.size()));
    put_u32(out, static_cast<std::uint32_t>(l.data2.size()));
    if (version == Source::Version::V30) {
        // Neighbours at 12 and 112 both store the distance 100 here, where later versions store
        // the positions 112 and 12.
        put_u32(out, i == 0 ? none : l.position - links[i - 1].position);
        put_u32(out, (i + 1 == links.size() ? end : links[i + 1].position) - l.position);
    } else {
        put_u32(out, i == 0 ? none : links[i - 1].position);
        put_u32(out, i + 1 == links.size() ? none : links[i + 1].position);
    }
    // A broken link spoils only this field; its sizes and its place in the chain stay right, so
    // the links after it can still be reached.
    put_u32(out, l.broken ? 0xFFFF : static_cast<std::uint32_t>(link_header + l.data1.size()));
    put_u8(out, l.type);
    out += l.data1;
    out += l.data2;
}

std::string plain_topic_file(std::vector<Link>& links, const std::vector<TopicHeader>& headers) {
    std::uint32_t end = static_cast<std::uint32_t>(place_plain(links));
    fill_headers(links, headers, Source::Version::V30);
    std::string out;
    std::uint32_t last_link = none, last_header = 0;
    for (std::size_t i = 0; i < links.size(); ++i) {
        const Link& l = links[i];
        // The first link comes here too: its position is 12 and nothing is written, so the resize
        // to 0 pads nothing and the three values bring the output level with it.
        if (out.size() < l.position) {
            // A new block: pad the one before, then its header.
            out.resize(l.block * plain_block, '\0');
            put_u32(out, last_link);
            put_u32(out, l.position);
            put_u32(out, last_header);
        }
        put_link_header(out, links, i, Source::Version::V30, end);
        last_link = l.position;
        if (l.type == 2) last_header = l.position;
    }
    return out;
}

std::string packed_topic_file(std::vector<Link>& links, const std::vector<TopicHeader>& headers,
                              const TopicFileOptions& options) {
    // Topic headers hold positions, and their values change how well a block packs, so only real
    // packing can judge a placing. Each failed round doubles the margin, from 64 up to 1024.
    for (std::size_t margin = 64;; margin *= 2) {
        if (margin > 1024) throw std::runtime_error("topic blocks do not pack into 4 KB");
        std::vector<std::string> blocks = place_packed(links, margin);
        fill_headers(links, headers, options.version);
        std::vector<std::string> unpacked(blocks.size());
        std::uint32_t last_header = 0;
        std::vector<std::uint32_t> header_before(blocks.size(), 0), last_in(blocks.size(), none),
            first_in(blocks.size(), none);
        for (std::size_t i = 0; i < links.size(); ++i) {
            const Link& l = links[i];
            std::string& b = unpacked[l.block];
            // True only for a block's first link. `last_header` is updated after this, so it still
            // names a header from an earlier block, or 0.
            if (b.empty()) {
                first_in[l.block] = l.position;
                header_before[l.block] = last_header;
            }
            put_link_header(b, links, i, options.version, 0);
            last_in[l.block] = l.position;
            if (l.type == 2) last_header = l.position;
        }
        std::string out;
        bool fits = true;
        for (std::size_t b = 0; b < unpacked.size() && fits; ++b) {
            std::string packed = lz77_pack(unpacked[b], b == 0 && options.damage_back_reference);
            fits = packed.size() <= packed_block - block_header;
            put_u32(out, b == 0 ? none : last_in[b - 1]);
            put_u32(out, first_in[b]);
            put_u32(out, header_before[b]);
            out += packed;
            // Zeros fill each block but the last, so that block b starts at b * 4096. A block that
            // is too large is cut here, but then `fits` is false and `out` is dropped.
            if (b + 1 < unpacked.size()) out.resize((b + 1) * packed_block, '\0');
        }
        if (fits) return out;
    }
}

} // namespace

// The title comes first in data2 and the macros follow in order. The zeros in data1 let the
// placing measure the header at its final length.
Link header_link(std::size_t topic, const std::string& title,
                 const std::vector<std::string>& macros, Source::Version version) {
    Link link;
    link.type = 2;
    link.topic = topic;
    // Filled in once positions are known.
    link.data1.assign(version == Source::Version::V30 ? header_data_30 : header_data_31, '\0');
    put_stringz(link.data2, text::from_utf8(title));
    for (const std::string& macro : macros) put_stringz(link.data2, text::from_utf8(macro));
    return link;
}

std::string topic_file(std::vector<Link>& links, const std::vector<TopicHeader>& headers,
                       const TopicFileOptions& options) {
    // The damage option has no effect here, as it acts on the packing of the first block.
    if (options.version == Source::Version::V30) return plain_topic_file(links, headers);
    return packed_topic_file(links, headers, options);
}

} // namespace help::writer
