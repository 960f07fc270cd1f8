#pragma once
// What a help topic shows, decoded and in UTF-8: paragraphs of runs, the jumps they carry and
// the pictures they show, with the layout the help compiler recorded. Plain data; laying it
// out is the viewer's business.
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

// A clickable area of a picture, in its pixels, and the jump it carries (an index into the
// topic's jumps).
struct Hotspot {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int jump = -1;
};

// Pixels of a picture in a topic, top row first, each 0xAARRGGBB. When the picture cannot be
// shown, `error` says why and the pixels are empty.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> argb;
    std::string error;
    std::vector<Hotspot> hotspots;
};

// Where a hotspot leads. A jump or popup inside this file has `topic` set; one that names a file
// (another, or this one under its own name) has it in `file`, leaves `topic` at -1 and keeps the
// target's context hash for the navigator to look up there. `window` names the secondary window
// a jump opens in (empty for the main window).
struct Jump {
    enum class Kind { Topic, Popup, Macro };
    Kind kind = Kind::Topic;
    int topic = -1;
    std::string file;
    std::uint32_t hash = 0; // with `file`: the context hash of the target in that file
    std::string window;
    std::string macro;   // for Macro: the macro text, as the file stores it
    bool visible = true; // false for hotspots the compiler left without green underlining
};

struct Run {
    enum class Kind { Text, Tab, LineBreak, Picture, Button };
    Kind kind = Kind::Text;
    std::string text; // UTF-8, for Text, and a Button's label
    int font = -1;    // index into the file's fonts; -1 for the default font
    int jump = -1;    // index into the topic's jumps
    int picture = -1; // index into the topic's pictures, for Picture
};

struct TabStop {
    enum class Kind { Left, Right, Center };
    double position = 0; // points from the left indent
    Kind kind = Kind::Left;
};

struct Border {
    bool box = false;
    bool top = false;
    bool left = false;
    bool bottom = false;
    bool right = false;
    bool thick = false;
    bool double_line = false;
    double width = 0; // points
    bool any() const { return box || top || left || bottom || right; }
};

// A table as its record declares it: column widths and gaps in points (relative units that
// sum to 32767 when `relative`).
struct Table {
    struct Column {
        double gap = 0;
        double width = 0;
    };
    bool relative = false;
    std::vector<Column> columns;
};

struct Paragraph {
    enum class Align { Left, Center, Right };
    Align align = Align::Left;
    double space_above = 0; // points
    double space_below = 0;
    double line_spacing = 0; // points between lines; 0 for single spacing
    double left_indent = 0;
    double right_indent = 0;
    double first_line_indent = 0;
    Border border;
    std::vector<TabStop> tabs;
    int table = -1;             // index into the topic's tables, -1 outside tables
    int column = -1;            // the table column, -1 outside tables
    bool non_scrolling = false; // in the region above the scrolling text
    // Not empty when the paragraph stands for a part of the topic that could not be read:
    // what was wrong, in English, for the viewer's note and for logs.
    std::string damage;
    std::vector<Run> runs;
};

struct Topic {
    std::string title;
    std::uint32_t offset = 0; // the topic's TOPICOFFSET, as jumps and |CONTEXT name it
    std::vector<Paragraph> paragraphs;
    std::vector<Jump> jumps;
    std::vector<Picture> pictures;
    std::vector<Table> tables;
    std::vector<std::string> entry_macros; // run when the topic is shown
    int browse_previous = -1;              // topics of its browse sequence, or -1
    int browse_next = -1;
    bool damaged() const {
        for (const Paragraph& p : paragraphs)
            if (!p.damage.empty()) return true;
        return false;
    }
};

} // namespace help
