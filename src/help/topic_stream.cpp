/*
 * Unpacks the topic file block by block into one buffer, then walks the chain of links through it.
 * Both happen in the constructor, unpacking first, because positions are looked up in the block
 * starts it leaves behind. A link that fails to read becomes a placeholder entry and the walk
 * resumes at a later position, so damage costs some records rather than the whole file. The stored
 * links are views into the buffer, which must not change once the walk begins.
 */
#include "help/topic_stream.hpp"

#include <algorithm>

#include "help/byte_reader.hpp"
#include "help/lz77.hpp"
#include "help/phrases.hpp"

namespace help {

namespace {

constexpr std::uint32_t block_header_size = 12;
constexpr std::uint32_t link_header_size = 21;
constexpr std::uint32_t offset_block_shift = 15; // TOPICOFFSET: block number * 32768 + count
constexpr std::uint32_t max_record_text = 65536;
// A damaged link is never larger than this, so its successor is no further away.
constexpr std::size_t max_resync_distance = 65536;

} // namespace

TopicStream::TopicStream(std::string_view topic_file, TopicLayout layout) : m_layout(layout) {
    // Has to be set before unpacking, which hands it to the LZ77 expansion. Without LZ77, a
    // 4096-byte block holds 4096 - 12 = 4084 bytes of data.
    m_unpacked_block = layout.lz77 ? 16384 : layout.block_size - block_header_size;
    unpack_blocks(topic_file);
    // The first link follows the first block's header. Position 0 lies inside that header, so it
    // can serve as the end mark.
    std::uint32_t position = block_header_size;
    while (position != 0) {
        try {
            position = read_link(position);
        } catch (const FormatError& e) {
            TopicLink lost;
            lost.position = position;
            lost.problem = static_cast<int>(m_problems.size());
            m_problems.push_back(e.what());
            // read_link() stores a link before it checks where the next one is. If only that check
            // failed, the link is already listed and needs no placeholder.
            if (m_links.empty() || m_links.back().position != position) m_links.push_back(lost);
            position = resume_after(position);
        }
    }
}

void TopicStream::unpack_blocks(std::string_view topic_file) {
    m_end_position =
        static_cast<std::uint32_t>(std::min<std::size_t>(topic_file.size(), UINT32_MAX));
    for (std::size_t at = 0; at < topic_file.size(); at += m_layout.block_size) {
        std::string_view block = topic_file.substr(at, m_layout.block_size);
        // A tail too short for a block header ends the loop.
        if (block.size() < block_header_size) break;
        ByteReader header(block, "topic block");
        header.u32();
        m_block_first_link.push_back(header.u32());
        std::string_view payload = block.substr(block_header_size);
        m_block_start.push_back(m_flat.size());
        bool damaged = false;
        if (m_layout.lz77)
            m_flat += lz77_expand(payload, m_unpacked_block, &damaged);
        else
            m_flat.append(payload);
        if (damaged)
            m_problems.push_back("topic block " + std::to_string(at / m_layout.block_size) +
                                 ": LZ77 back reference before the start of the data, read as "
                                 "zeros");
    }
    // One extra entry marks the end, so block b spans m_block_start[b] up to m_block_start[b + 1].
    m_block_start.push_back(m_flat.size());
}

// Reads from the joined buffer, so a link may run on into the next block's data.
std::uint32_t TopicStream::read_link(std::uint32_t position) {
    std::size_t at = flat_index(position);
    ByteReader r(std::string_view(m_flat).substr(at), "topic link");
    std::uint32_t block_size = r.u32();
    std::uint32_t data2_size = r.u32();
    r.u32();
    std::int32_t next = r.i32();
    std::uint32_t data1_size = r.u32();
    std::uint8_t type = r.u8();
    // Keeps the subtractions below from wrapping: data1_size includes the 21 header bytes, and
    // block_size includes data1_size.
    if (data1_size < link_header_size || data1_size > block_size || block_size > r.size())
        r.fail("record sizes out of range");

    TopicLink link;
    link.type = type;
    link.position = position;
    std::uint32_t block =
        m_layout.version30 ? 0 : (position - block_header_size) / m_unpacked_block;
    if (block != m_count_block) m_character_count = 0;
    m_count_block = block;
    // Uses the count before this record adds its own characters: block 2 after 100 characters
    // gives 2 * 32768 + 100 = 65636.
    link.offset = (block << offset_block_shift) + m_character_count;
    link.data1 = r.take(data1_size - link_header_size);
    link.data2 = r.take(block_size - data1_size);
    link.data2_size = data2_size;
    if (type == 0x20 || type == 0x23) {
        ByteReader d1(link.data1, "topic record");
        // Read only to reach the character count behind it.
        d1.compressed_i32();
        m_character_count += d1.compressed_u16();
    }
    m_links.push_back(link);

    // Other negative values are caught by the check for forward movement below.
    if (next == 0 || next == -1) return 0;
    // 3.0 files count the distance to the next link; the last one leads to the data's end.
    std::int64_t following = m_layout.version30 ? static_cast<std::int64_t>(position) + next : next;
    if (m_layout.version30 && following >= static_cast<std::int64_t>(m_end_position)) return 0;
    // Links only ever move forwards, so a chain that turns back is broken, not a loop to
    // follow.
    if (following <= position || following > UINT32_MAX) r.fail("topic links do not move forwards");
    return static_cast<std::uint32_t>(following);
}

// Tries the link that names this one as its predecessor first, since block headers can only give
// one restart point per block.
std::uint32_t TopicStream::resume_after(std::uint32_t position) const {
    if (std::uint32_t next = successor_of(position)) return next;
    std::size_t block = m_layout.version30 ? position / m_layout.block_size
                                           : (position - block_header_size) / m_unpacked_block;
    for (std::size_t b = block + 1; b < m_block_first_link.size(); ++b) {
        std::uint32_t first = m_block_first_link[b];
        if (first <= position || first == UINT32_MAX) continue;
        try {
            // Called only for its exception, which rejects a position outside the data.
            flat_index(first);
            return first;
        } catch (const FormatError&) {
        }
    }
    return 0;
}

// The first later link whose header is sane and names `position` as the link before it.
std::uint32_t TopicStream::successor_of(std::uint32_t position) const {
    std::size_t from;
    try {
        from = flat_index(position);
    } catch (const FormatError&) {
        return 0;
    }
    // Little-endian, at any byte. The loop bound below leaves room for a full 21-byte header, so
    // these reads stay inside the buffer.
    auto u32 = [this](std::size_t at) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(m_flat[at]) |
                                          static_cast<unsigned char>(m_flat[at + 1]) << 8 |
                                          static_cast<unsigned char>(m_flat[at + 2]) << 16 |
                                          static_cast<unsigned char>(m_flat[at + 3]) << 24);
    };
    std::size_t end = std::min(m_flat.size(), from + max_resync_distance);
    // Goes byte by byte, as the damaged link's own sizes cannot tell where the next one starts.
    for (std::size_t at = from + 1; at + link_header_size <= end; ++at) {
        std::uint32_t candidate = position_of(at);
        std::uint32_t previous = u32(at + 8);
        // The field at byte 8 points back. For position 12 and a candidate at 112 it must hold 12,
        // or in 3.0 files the distance 100.
        if (previous != (m_layout.version30 ? candidate - position : position)) continue;
        std::uint32_t size = u32(at), data1 = u32(at + 16);
        unsigned type = static_cast<unsigned char>(m_flat[at + 20]);
        // Other data may match the back reference by chance, so the sizes and the type must fit as
        // well.
        if (data1 >= link_header_size && data1 <= size && size <= m_flat.size() - at &&
            (type == 1 || type == 2 || type == 0x20 || type == 0x23))
            return candidate;
    }
    return 0;
}

// The inverse of flat_index(); `flat` must be below m_flat.size(), or the end entry would be taken
// for a block. With full 4084-byte blocks, byte 4100 is 16 bytes into block 1: 4096 + 12 + 16 =
// 4124 in a 3.0 file, 4084 + 12 + 16 = 4112 in others.
std::uint32_t TopicStream::position_of(std::size_t flat) const {
    auto it = std::upper_bound(m_block_start.begin(), m_block_start.end(), flat);
    std::size_t block = static_cast<std::size_t>(it - m_block_start.begin()) - 1;
    std::size_t within = flat - m_block_start[block];
    std::size_t base = m_layout.version30 ? block * m_layout.block_size
                                          : block * static_cast<std::size_t>(m_unpacked_block);
    return static_cast<std::uint32_t>(base + block_header_size + within);
}

// A 3.0 position counts every block header; the others count unpacked bytes, with 12 added once.
// With 16384-byte unpacked blocks, 16400 is byte 4 of block 1.
std::size_t TopicStream::flat_index(std::uint32_t position) const {
    std::size_t block;
    std::size_t within;
    if (m_layout.version30) {
        block = position / m_layout.block_size;
        within = position % m_layout.block_size;
        if (within < block_header_size)
            throw FormatError("topic link position inside a block header");
        within -= block_header_size;
    } else {
        if (position < block_header_size) throw FormatError("topic link position below 12");
        block = (position - block_header_size) / m_unpacked_block;
        within = (position - block_header_size) % m_unpacked_block;
    }
    // A block may unpack to less than its share of positions, so the check uses its real length.
    if (block + 1 >= m_block_start.size() ||
        within >= m_block_start[block + 1] - m_block_start[block])
        throw FormatError("topic link position " + std::to_string(position) +
                          " beyond the topic data");
    return m_block_start[block] + within;
}

std::string TopicStream::text_of(const TopicLink& link, const PhraseTable& phrases) const {
    // A record counts its characters in 15 bits, so its text cannot be much longer; a larger
    // declared size is a damaged record, not a reason to expand phrases without end.
    if (link.data2_size > max_record_text) throw FormatError("topic record text longer than 64 KB");
    // Phrases are expanded only when fewer bytes are stored than declared: 30 stored for 40 go to
    // the phrase table, while 50 stored for 40 are cut to 40.
    if (link.data2_size <= link.data2.size())
        return std::string(link.data2.substr(0, link.data2_size));
    return phrases.expand(link.data2, link.data2_size);
}

// The binary search relies on the walk adding links in rising order of position.
std::size_t TopicStream::link_at_position(std::uint32_t position) const {
    auto it = std::lower_bound(m_links.begin(), m_links.end(), position,
                               [](const TopicLink& l, std::uint32_t p) { return l.position < p; });
    return static_cast<std::size_t>(it - m_links.begin());
}

} // namespace help
