#pragma once
// The internal files beside |TOPIC: |SYSTEM, |FONT, the keyword indexes and the B+ trees
// that map context names and topic offsets.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "help/writer/source.hpp"

namespace help::writer {

std::string system_file(const Source& source, std::uint32_t contents_offset);
std::string font_file();

// |<letter>WBTREE, |<letter>WDATA and |<letter>WMAP for the keywords of each topic, whose
// topics start at `topic_offsets`. Nothing when no topic has such keywords.
void add_keyword_files(std::map<std::string, std::string>& files, char letter,
                       const std::vector<std::vector<std::string>>& keywords,
                       const std::vector<std::uint32_t>& topic_offsets);

// |CONTEXT: each topic's context hash to its offset, in hash order.
std::string context_file(const Source& source, const std::vector<std::uint32_t>& topic_offsets);
// |TTLBTREE: each topic's offset to its title.
std::string title_file(const Source& source, const std::vector<std::uint32_t>& topic_offsets);

} // namespace help::writer
