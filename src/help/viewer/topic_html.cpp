/*
 * Writes a whole topic as one HTML string, in the order of its paragraphs and without parting the
 * scrolling and non-scrolling regions. For each run topic_html takes the content from run_html and
 * the look from font_style, then wraps it in a span and, for a jump with a target, a link. Links
 * read "topic:<number>" and name the target itself; pictures read "pic:<index>", which whoever
 * shows the page must supply.
 */
#include "help/viewer/topic_html.hpp"

#include <cstring>

namespace help {

namespace {

QString paragraph_style(const Paragraph& p) {
    const char* align = p.align == Paragraph::Align::Center  ? "center"
                        : p.align == Paragraph::Align::Right ? "right"
                                                             : "left";
    // Sizes stay in points here. The side indents are cut at 0, while a negative first-line indent
    // is kept for hanging indents.
    return QStringLiteral("margin-top:%1pt; margin-bottom:%2pt; margin-left:%3pt; "
                          "margin-right:%4pt; text-indent:%5pt; text-align:%6;")
        .arg(p.space_above)
        .arg(p.space_below)
        .arg(std::max(0.0, p.left_indent))
        .arg(std::max(0.0, p.right_indent))
        .arg(p.first_line_indent)
        .arg(QString::fromLatin1(align));
}

QString font_style(const Run& run, const std::vector<Font>& fonts) {
    // A font number outside the table gives no style, and the body's 10 points apply.
    if (run.font < 0 || static_cast<std::size_t>(run.font) >= fonts.size()) return {};
    const Font& f = fonts[run.font];
    QString style = QStringLiteral("font-size:%1pt;").arg(f.points > 0 ? f.points : 10);
    if (f.bold) style += QStringLiteral(" font-weight:bold;");
    if (f.italic) style += QStringLiteral(" font-style:italic;");
    if (f.underline || f.double_underline) style += QStringLiteral(" text-decoration:underline;");
    if (f.strike_out) style += QStringLiteral(" text-decoration:line-through;");
    // Padded to six hex digits, since a shorter colour would be misread: 0x80 becomes #000080. An
    // rgb of 0 leaves the colour unset.
    if (f.rgb != 0) style += QStringLiteral(" color:#%1;").arg(f.rgb, 6, 16, QLatin1Char('0'));
    return style;
}

QString run_html(const Run& run) {
    switch (run.kind) {
    case Run::Kind::Text:
        // Escaped so that "<" or "&" in the help text is shown and not read as markup.
        return QString::fromUtf8(run.text.data(), run.text.size()).toHtmlEscaped();
    case Run::Kind::Tab:
        // Tab stops are not used here; a tab is a fixed gap of two em spaces.
        return QStringLiteral("&emsp;&emsp;");
    case Run::Kind::LineBreak:
        return QStringLiteral("<br/>");
    case Run::Kind::Picture:
        return QStringLiteral("<img src=\"pic:%1\"/>").arg(run.picture);
    }
    return {};
}

// Where a part of the topic could not be read, the page says so in place of it.
QString damage_note(const std::string& what) {
    // The description goes into a quoted attribute, and toHtmlEscaped turns its double quotes into
    // entities too.
    return QStringLiteral("<p style=\"color:#a00000; background-color:#fff0f0;\" title=\"%1\">"
                          "（ここは ファイルが こわれていて よめません）</p>")
        .arg(QString::fromUtf8(what.data(), static_cast<qsizetype>(what.size())).toHtmlEscaped());
}

} // namespace

QString topic_html(const Topic& topic, const std::vector<Font>& fonts) {
    QString html = QStringLiteral("<html><body style=\"font-family:'%1'; font-size:10pt;\">")
                       .arg(QString::fromLatin1(help_font_family));
    for (const Paragraph& p : topic.paragraphs) {
        if (!p.damage.empty()) {
            html += damage_note(p.damage);
            continue;
        }
        html += QStringLiteral("<p style=\"%1\">").arg(paragraph_style(p));
        // An empty paragraph is a blank line in WinHelp, but nothing at all in Qt's rich text.
        if (p.runs.empty()) html += QStringLiteral("&nbsp;");
        for (const Run& run : p.runs) {
            // Skipped before any wrapping, so a picture that could not be read leaves no empty
            // link behind.
            if (run.kind == Run::Kind::Picture && !topic.pictures[run.picture].error.empty())
                continue;
            QString inner = run_html(run);
            QString style = font_style(run, fonts);
            const Jump* jump =
                run.jump >= 0 && static_cast<std::size_t>(run.jump) < topic.jumps.size()
                    ? &topic.jumps[run.jump]
                    : nullptr;
            // Only a jump with a target topic becomes a link; with a negative number the run keeps
            // its font's look.
            bool link = jump && jump->topic >= 0;
            // WinHelp draws every hotspot green and underlined, whatever its font's colour.
            if (link) style += QStringLiteral(" color:#008000; text-decoration:underline;");
            // Both values go in with one arg call, so a "%2" in the topic's own text is not taken
            // for a place marker.
            if (!style.isEmpty())
                inner = QStringLiteral("<span style=\"%1\">%2</span>").arg(style, inner);
            // The text goes in last for the same reason. The span stays inside the link, so its
            // green wins over the viewer's link colour.
            if (link)
                inner = QStringLiteral("<a href=\"topic:%1\">%2</a>").arg(jump->topic).arg(inner);
            html += inner;
        }
        html += QStringLiteral("</p>");
    }
    return html + QStringLiteral("</body></html>");
}

QImage picture_image(const Picture& picture) {
    // A null image stands for a picture with an error or without any area, so callers test isNull.
    if (!picture.error.empty() || picture.width <= 0 || picture.height <= 0) return {};
    QImage image(picture.width, picture.height, QImage::Format_ARGB32);
    for (int y = 0; y < picture.height; ++y)
        std::memcpy(image.scanLine(y), &picture.argb[static_cast<std::size_t>(y) * picture.width],
                    static_cast<std::size_t>(picture.width) * 4);
    return image;
}

} // namespace help
