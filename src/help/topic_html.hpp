#pragma once
// A topic's region as HTML for the page's help viewer, laid out as the desktop viewer lays it
// out (topic_layout.hpp): paragraphs with their alignment, indents and spacing, the file's fonts
// and colours, green hotspots (a link with data-jump, the index into the topic's jumps; dotted
// for popups), bordered runs, tables with their column widths, and a canvas per picture
// (data-picture, the index into the topic's pictures) for the page to fill.
#include <string>
#include <vector>

#include "help/model.hpp"

namespace help {

// Empty when the region has no paragraphs. All text is escaped.
std::string topic_html(const Topic& topic, const std::vector<Font>& fonts, bool non_scrolling);

} // namespace help
