/*
 * Groups one region's paragraphs in two passes: the first picks those to show, the second joins
 * neighbours that share a table or have borders. Each picked paragraph lands in exactly one block,
 * and the original order is kept.
 */
#include "help/topic_layout.hpp"

#include <algorithm>

namespace help {

std::vector<TopicBlock> topic_blocks(const Topic& topic, bool non_scrolling) {
    std::vector<const Paragraph*> shown;
    for (const Paragraph& p : topic.paragraphs) {
        // One note stands for damage that runs over several records.
        const bool repeated_damage =
            !p.damage.empty() && !shown.empty() && !shown.back()->damage.empty();
        // The list holds this region only, so paragraphs of the other region in between do not
        // break up a run of damage.
        if (p.non_scrolling == non_scrolling && !repeated_damage) shown.push_back(&p);
    }
    std::vector<TopicBlock> blocks;
    for (std::size_t i = 0; i < shown.size();) {
        const Paragraph& p = *shown[i];
        std::size_t end = i + 1;
        TopicBlock& block = blocks.emplace_back();
        if (p.table >= 0 && static_cast<std::size_t>(p.table) < topic.tables.size()) {
            while (end < shown.size() && shown[end]->table == p.table) ++end;
            block.kind = TopicBlock::Kind::Table;
            block.table = &topic.tables[static_cast<std::size_t>(p.table)];
            // At least one column, so the clamp below has a valid range.
            block.columns = std::max<int>(1, static_cast<int>(block.table->columns.size()));
            // A row ends where the columns start again.
            int last = 0;
            for (std::size_t k = i; k < end; ++k) {
                const int column = std::clamp(shown[k]->column, 0, block.columns - 1);
                // Columns 0, 0, 1, 0 make two rows: the first has two paragraphs in cell 0 and one
                // in cell 1, and the last paragraph opens the second.
                if (block.rows.empty() || column < last) block.rows.emplace_back(block.columns);
                block.rows.back()[static_cast<std::size_t>(column)].push_back(shown[k]);
                last = column;
            }
        } else if (p.border.any()) {
            while (end < shown.size() && shown[end]->border.any() && shown[end]->table < 0) ++end;
            block.kind = TopicBlock::Kind::Frame;
            block.paragraphs.assign(shown.begin() + static_cast<std::ptrdiff_t>(i),
                                    shown.begin() + static_cast<std::ptrdiff_t>(end));
        } else {
            block.paragraphs.push_back(&p);
        }
        i = end;
    }
    return blocks;
}

} // namespace help
