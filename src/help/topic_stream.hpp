#pragma once
// The |TOPIC file unpacked into one stream and cut into its topic links. It finds where each
// topic starts and which records belong to it; reading the records' paragraphs is left to
// the paragraph reader.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace help {

class PhraseTable;

struct TopicLink {
    std::uint8_t type = 0;        // 2 topic header, 0x20 text, 0x23 table, 1 text of 3.0 files
    std::uint32_t position = 0;   // the TOPICPOS it was found at
    std::uint32_t offset = 0;     // its TOPICOFFSET (3.1 and later)
    std::string_view data1;       // LinkData1 after the 21-byte link header
    std::string_view data2;       // LinkData2 as stored (perhaps phrase-compressed)
    std::uint32_t data2_size = 0; // LinkData2's size once expanded
    int problem = -1;             // for a link that could not be read: its entry in problems()
};

struct TopicLayout {
    unsigned block_size = 4096;
    bool lz77 = true;
    bool version30 = false; // links are chained by relative distances, not TOPICPOS
};

class TopicStream {
public:
    TopicStream(std::string_view topic_file, TopicLayout layout);
    // The links point into the stream's own buffer.
    TopicStream(const TopicStream&) = delete;
    TopicStream& operator=(const TopicStream&) = delete;

    const std::vector<TopicLink>& links() const { return m_links; }
    // What could not be read (in English). A damaged link stays in links() with its problem;
    // the chain is picked up again at the link that names it as its predecessor, or else at
    // the next block that says where its first link is.
    const std::vector<std::string>& problems() const { return m_problems; }
    // LinkData2 expanded through the phrase table when the record says it is compressed.
    std::string text_of(const TopicLink& link, const PhraseTable& phrases) const;

    // The link at TOPICPOS `position`, or the first after it; links().size() when none.
    std::size_t link_at_position(std::uint32_t position) const;

private:
    void unpack_blocks(std::string_view topic_file);
    // Reads the link at `position` and returns where the next one is; 0 at the chain's end.
    std::uint32_t read_link(std::uint32_t position);
    // Where the chain goes on after a damaged link at `position`; 0 when it cannot.
    std::uint32_t resume_after(std::uint32_t position) const;
    std::uint32_t successor_of(std::uint32_t position) const;
    std::uint32_t position_of(std::size_t flat) const;
    std::size_t flat_index(std::uint32_t position) const;

    TopicLayout m_layout;
    std::uint32_t m_unpacked_block = 0; // DecompressSize
    std::string m_flat;                 // all blocks' unpacked bytes, one after another
    std::vector<std::size_t> m_block_start;
    std::vector<std::uint32_t> m_block_first_link; // as each block's header says
    std::vector<TopicLink> m_links;
    std::vector<std::string> m_problems;
    std::uint32_t m_end_position = 0; // the |TOPIC file's size
    std::uint32_t m_count_block = 0;  // the TOPICOFFSET count of the block being read
    std::uint32_t m_character_count = 0;
};

} // namespace help
