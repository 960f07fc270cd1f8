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

} // namespace

TopicStream::TopicStream(std::string_view topic_file, TopicLayout layout) : m_layout(layout) {
    m_unpacked_block = layout.lz77 ? 16384 : layout.block_size - block_header_size;
    for (std::size_t at = 0; at < topic_file.size(); at += layout.block_size) {
        std::string_view block = topic_file.substr(at, layout.block_size);
        if (block.size() < block_header_size) break;
        std::string_view payload = block.substr(block_header_size);
        m_block_start.push_back(m_flat.size());
        if (layout.lz77)
            m_flat += lz77_expand(payload, m_unpacked_block);
        else
            m_flat.append(payload);
    }
    m_block_start.push_back(m_flat.size());

    std::uint32_t position = block_header_size;
    std::uint32_t count_block = 0;
    std::uint32_t character_count = 0;
    while (true) {
        std::size_t at = flat_index(position);
        ByteReader r(std::string_view(m_flat).substr(at), "topic link");
        std::uint32_t block_size = r.u32();
        std::uint32_t data2_size = r.u32();
        r.u32();
        std::int32_t next = r.i32();
        std::uint32_t data1_size = r.u32();
        std::uint8_t type = r.u8();
        if (data1_size < link_header_size || data1_size > block_size || block_size > r.size())
            r.fail("record sizes out of range");

        TopicLink link;
        link.type = type;
        link.position = position;
        std::uint32_t block =
            layout.version30 ? 0 : (position - block_header_size) / m_unpacked_block;
        if (block != count_block) character_count = 0;
        count_block = block;
        link.offset = (block << offset_block_shift) + character_count;
        link.data1 = r.take(data1_size - link_header_size);
        link.data2 = r.take(block_size - data1_size);
        link.data2_size = data2_size;
        if (type == 0x20 || type == 0x23) {
            ByteReader d1(link.data1, "topic record");
            d1.compressed_i32();
            character_count += d1.compressed_u16();
        }
        m_links.push_back(link);

        // Links only ever move forwards, so a chain that turns back is broken, not a loop to
        // follow.
        std::int64_t following =
            layout.version30 ? static_cast<std::int64_t>(position) + next : next;
        if (next == 0 || next == -1) break;
        if (following <= position || following > UINT32_MAX)
            r.fail("topic links do not move forwards");
        position = static_cast<std::uint32_t>(following);
    }
}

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
    if (link.data2_size <= link.data2.size())
        return std::string(link.data2.substr(0, link.data2_size));
    return phrases.expand(link.data2, link.data2_size);
}

std::size_t TopicStream::link_at_position(std::uint32_t position) const {
    auto it = std::lower_bound(m_links.begin(), m_links.end(), position,
                               [](const TopicLink& l, std::uint32_t p) { return l.position < p; });
    return static_cast<std::size_t>(it - m_links.begin());
}

} // namespace help
