/*
 * Turns the blocks of a topic's region into one HTML string. The blocks arrive already grouped
 * from the layout step; the table and frame tags are written here, and each paragraph goes to a
 * writer that adds its runs in order. Both append to the same buffer, so the order of calls is the
 * order of the markup. Links, canvases and buttons carry index numbers, by which a script on the
 * page can find the jump or picture.
 */
#include "help/topic_html.hpp"

#include <cstdio>

#include "help/topic_layout.hpp"
#include "text/html.hpp"

namespace help {

namespace {

std::string number(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1f", value);
    return buffer;
}

// 12 points come out as 16.0px.
std::string px(double points) {
    return number(points_to_pixels(points)) + "px";
}

// The mask keeps the value to six hex digits, which with the # and the closing NUL fill the eight
// bytes exactly.
std::string rgb(std::uint32_t value) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "#%06x", value & 0xFFFFFFu);
    return buffer;
}

std::string paragraph_style(const Paragraph& p) {
    std::string style = "text-align:";
    style += p.align == Paragraph::Align::Center  ? "center"
             : p.align == Paragraph::Align::Right ? "right"
                                                  : "left";
    // CSS takes the margins as top, right, bottom, left. Negative side indents count as 0, while
    // the first-line indent below may stay negative, which gives a hanging indent.
    style += ";margin:" + px(p.space_above) + " " + px(std::max(0.0, p.right_indent)) + " " +
             px(p.space_below) + " " + px(std::max(0.0, p.left_indent));
    if (p.first_line_indent != 0) style += ";text-indent:" + px(p.first_line_indent);
    if (p.line_spacing > 0) style += ";min-height:" + px(p.line_spacing);
    return style;
}

// Holds references to the topic and the fonts, so both must outlive it.
class Writer {
public:
    Writer(const Topic& topic, const std::vector<Font>& fonts) : m_topic(topic), m_fonts(fonts) {}

    void paragraph(const Paragraph& p) {
        // A damaged paragraph shows only the fixed note; the reason goes into its tooltip and its
        // runs are not written.
        if (!p.damage.empty()) {
            m_out += "<p class=\"damage\" title=\"" + text::html_escaped(p.damage) + "\">" +
                     damage_note + "</p>";
            return;
        }
        m_out += "<p style=\"" + paragraph_style(p) + "\">";
        for (const Run& r : p.runs) run(r);
        m_out += "</p>";
    }

    std::string& out() { return m_out; }

private:
    std::string font_style(const Run& run) const {
        // A font index outside the list gives an empty style, and run() then writes ordinary text
        // without a span.
        if (run.font < 0 || static_cast<std::size_t>(run.font) >= m_fonts.size()) return {};
        const Font& f = m_fonts[static_cast<std::size_t>(run.font)];
        std::string style = "font-size:" + number(f.points > 0 ? f.points : 10) + "pt";
        if (f.bold) style += ";font-weight:bold";
        if (f.italic) style += ";font-style:italic";
        // Strike-out wins when a font has both lines, and a double underline is drawn as a single
        // one.
        if (f.underline || f.double_underline || f.strike_out)
            style +=
                std::string(";text-decoration:") + (f.strike_out ? "line-through" : "underline");
        // Black is left out, so such text takes the colour the page gives it.
        if (f.rgb != 0) style += ";color:" + rgb(f.rgb);
        return style;
    }

    // A picture's hotspots lie over it as links of their own, at their places in its pixels.
    std::string with_hotspots(const Picture& picture, const std::string& canvas) const {
        // The relative position makes this span the origin for the links placed in it, so left and
        // top count from the picture's corner.
        std::string out = "<span class=\"hotspots\" style=\"position:relative;"
                          "display:inline-block;line-height:0\">" +
                          canvas;
        for (const Hotspot& h : picture.hotspots) {
            // A hotspot without a valid jump is dropped; the picture still shows, but that spot
            // has no link.
            if (h.jump < 0 || static_cast<std::size_t>(h.jump) >= m_topic.jumps.size()) continue;
            out += "<a href=\"#\" class=\"area\" data-jump=\"" + std::to_string(h.jump) +
                   "\" style=\"position:absolute;left:" + std::to_string(h.x) +
                   "px;top:" + std::to_string(h.y) + "px;width:" + std::to_string(h.width) +
                   "px;height:" + std::to_string(h.height) + "px\"></a>";
        }
        return out + "</span>";
    }

    void run(const Run& run) {
        const bool hotspot =
            run.jump >= 0 && static_cast<std::size_t>(run.jump) < m_topic.jumps.size();
        std::string inner;
        switch (run.kind) {
        case Run::Kind::Text:
            inner = text::html_escaped(run.text);
            break;
        case Run::Kind::Tab:
            inner = "\t";
            break;
        case Run::Kind::LineBreak:
            inner = "<br>";
            break;
        case Run::Kind::Picture: {
            const Picture& picture = m_topic.pictures.at(static_cast<std::size_t>(run.picture));
            // A picture that did not decode leaves no markup, not even an empty link.
            if (!picture.error.empty()) return;
            inner = "<canvas data-picture=\"" + std::to_string(run.picture) + "\" width=\"" +
                    std::to_string(picture.width) + "\" height=\"" +
                    std::to_string(picture.height) + "\"></canvas>";
            if (!picture.hotspots.empty()) inner = with_hotspots(picture, inner);
            break;
        }
        // A button carries its jump index itself, so it returns before the font style and the link
        // are added.
        case Run::Kind::Button:
            m_out += "<button class=\"macro\" data-jump=\"" + std::to_string(run.jump) + "\">" +
                     text::html_escaped(run.text) + "</button> ";
            return;
        }
        const std::string style = font_style(run);
        if (hotspot) {
            // Visibility is tested first, so a hidden popup becomes "plain" too, but it still
            // carries its jump index.
            const Jump& jump = m_topic.jumps[static_cast<std::size_t>(run.jump)];
            // WinHelp draws visible hotspots green, jumps underlined and popups dotted.
            const char* kind = !jump.visible                    ? "plain"
                               : jump.kind == Jump::Kind::Popup ? "popup"
                                                                : "jump";
            m_out += "<a href=\"#\" class=\"" + std::string(kind) + "\" data-jump=\"" +
                     std::to_string(run.jump) + "\" style=\"" + style + "\">" + inner + "</a>";
        } else if (!style.empty()) {
            m_out += "<span style=\"" + style + "\">" + inner + "</span>";
        } else {
            m_out += inner;
        }
    }

    const Topic& m_topic;
    const std::vector<Font>& m_fonts;
    std::string m_out;
};

// A column's gap counts as part of its width. In a relative table with columns of 10 + 90 and 10 +
// 190 the total is 300, giving 33.3% and 66.7%. A total of 0 would divide by zero, so it falls
// back to pixels.
std::string column_widths(const Table& table) {
    double total = 0;
    for (const Table::Column& c : table.columns) total += c.gap + c.width;
    std::string out = "<colgroup>";
    for (const Table::Column& c : table.columns) {
        const double width = c.gap + c.width;
        out += "<col style=\"width:" +
               (table.relative && total > 0 ? number(100 * width / total) + "%" : px(width)) +
               "\">";
    }
    return out + "</colgroup>";
}

} // namespace

std::string topic_html(const Topic& topic, const std::vector<Font>& fonts, bool non_scrolling) {
    Writer writer(topic, fonts);
    // Must stay a reference: with a copy, the writer's paragraphs would be missing from the
    // result.
    std::string& out = writer.out();
    for (const TopicBlock& block : topic_blocks(topic, non_scrolling)) {
        if (block.kind == TopicBlock::Kind::Table) {
            out += "<table>" + column_widths(*block.table);
            for (const auto& row : block.rows) {
                out += "<tr>";
                // Empty cells are written too, which keeps the later cells under their own
                // columns.
                for (const auto& cell : row) {
                    out += "<td>";
                    for (const Paragraph* p : cell) writer.paragraph(*p);
                    out += "</td>";
                }
                out += "</tr>";
            }
            out += "</table>";
        } else if (block.kind == TopicBlock::Kind::Frame) {
            // The first paragraph's border stands for the whole frame. The floor of 0.75 points is
            // 1 pixel.
            const Border& border = block.paragraphs.front()->border;
            out += "<div class=\"frame\" style=\"border:" + px(std::max(0.75, border.width)) +
                   (border.double_line ? " double" : " solid") + "\">";
            for (const Paragraph* p : block.paragraphs) writer.paragraph(*p);
            out += "</div>";
        } else {
            writer.paragraph(*block.paragraphs.front());
        }
    }
    return out;
}

} // namespace help
