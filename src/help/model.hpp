#pragma once
// What a help topic shows, decoded and in UTF-8: paragraphs of runs, the jumps they carry and
// the pictures they show. Plain data; laying it out is the viewer's business.
#include <cstdint>
#include <string>
#include <vector>

namespace help {

// A font of the file's |FONT table. Sizes are in points.
struct Font {
    std::string face;
    double points = 10;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike_out = false;
    bool double_underline = false;
    bool small_caps = false;
    std::uint32_t rgb = 0; // 0xRRGGBB
};

// Pixels of a picture in a topic, top row first, each 0xAARRGGBB. When the picture cannot be
// shown, `error` says why and the pixels are empty.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> argb;
    std::string error;
};

// Where a hotspot leads. `topic` is an index into the file's topics, or -1 when the target
// is outside this file, a macro, or not found.
struct Jump {
    enum class Kind { Topic, Popup, Macro, External };
    Kind kind = Kind::Topic;
    int topic = -1;
    std::string detail; // the macro or the external file's name, for showing
};

struct Run {
    enum class Kind { Text, Tab, LineBreak, Picture };
    Kind kind = Kind::Text;
    std::string text; // UTF-8, for Text
    int font = -1;    // index into the file's fonts; -1 for the default font
    int jump = -1;    // index into the topic's jumps
    int picture = -1; // index into the topic's pictures, for Picture
};

struct Paragraph {
    enum class Align { Left, Center, Right };
    Align align = Align::Left;
    double space_above = 0; // points
    double space_below = 0;
    double left_indent = 0;
    double right_indent = 0;
    double first_line_indent = 0;
    int column = -1; // the table column, -1 outside tables
    std::vector<Run> runs;
};

struct Topic {
    std::string title;
    std::uint32_t offset = 0; // the topic's TOPICOFFSET, as jumps and |CONTEXT name it
    std::vector<Paragraph> paragraphs;
    std::vector<Jump> jumps;
    std::vector<Picture> pictures;
};

} // namespace help
