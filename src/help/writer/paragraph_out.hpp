#pragma once
// Encodes a topic's paragraphs as topic records: the formatting commands in LinkData1 and
// the strings in LinkData2, in the form each version of the help format uses.
#include <cstdint>
#include <functional>
#include <string>

#include "help/writer/source.hpp"

namespace help::writer {

constexpr std::uint32_t link_header = 21;

// A topic record before it is placed into the topic file.
struct Link {
    std::uint8_t type = 0;
    std::string data1;
    std::string data2;
    std::size_t topic = 0;
    bool non_scrolling = false;
    bool broken = false; // written with impossible sizes, for testing readers
    std::uint32_t block = 0;
    std::uint32_t position = 0; // TOPICPOS
    std::uint32_t offset = 0;   // TOPICOFFSET
    std::size_t size() const { return link_header + data1.size() + data2.size(); }
};

// What encoding a record needs from the rest of the file.
struct EncodeContext {
    Source::Version version = Source::Version::V31;
    // The value a jump stores for a context: its hash, or a 3.0 file's topic number.
    std::function<std::uint32_t(const std::string&)> jump_value;
    // The number of a secondary window, by name.
    std::function<int(const std::string&)> window_number;
};

// Fonts of the written file, in |FONT order.
enum FontId { normal_font, bold_font, heading_font, title_font };

Link paragraph_link(const SourceParagraph& p, const EncodeContext& context);
Link title_link(const std::string& title, const EncodeContext& context);

} // namespace help::writer
