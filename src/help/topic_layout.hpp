#pragma once
// How a topic's paragraphs stand on the page, whatever draws them: the paragraphs of one region
// (the non-scrolling one or the scrolling one) grouped into single paragraphs, bordered runs of
// paragraphs and tables with their rows and columns. Both viewers lay topics out from this.
#include <vector>

#include "help/model.hpp"

namespace help {

struct TopicBlock {
    enum class Kind { Paragraph, Frame, Table };
    Kind kind = Kind::Paragraph;
    // Paragraph: the one paragraph; Frame: the run of paragraphs inside one border.
    std::vector<const Paragraph*> paragraphs;
    // Table: its record, and its cells row by row, each the paragraphs of one column.
    const Table* table = nullptr;
    int columns = 0;
    std::vector<std::vector<std::vector<const Paragraph*>>> rows;
};

// The blocks of one region, in order; none when the region has no paragraphs. A run of damaged
// paragraphs shows once. The blocks point into `topic`.
std::vector<TopicBlock> topic_blocks(const Topic& topic, bool non_scrolling);

// Help files measure in points; screens in pixels of 96 dpi.
inline double points_to_pixels(double points) {
    return points * 96.0 / 72.0;
}

// What a damaged spot shows, in UTF-8.
inline constexpr const char* damage_note = "（ここは ファイルが こわれていて よめません）";

} // namespace help
