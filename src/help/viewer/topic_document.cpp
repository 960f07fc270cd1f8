/*
 * Fills a QTextDocument with one region of a decoded topic. fill_document registers the pictures,
 * asks topic_blocks for the region's blocks and walks them with one cursor, while DocumentWriter
 * writes the paragraphs and their runs at a cursor. Hotspots and pictures are tied to the topic by
 * index, as "jump:<index>" and "pic:<index>", so these names hold for that topic only. A new
 * document, cell or frame already has one empty block, and the "first" flags see that it is used
 * and not left as a blank line.
 */
#include "help/viewer/topic_document.hpp"

#include "help/topic_layout.hpp"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QUrl>
#include <cstring>
#include <numeric>

namespace help {

namespace {

double px(double points) {
    return points_to_pixels(points);
}

QString from_utf8(const std::string& s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

QTextBlockFormat block_format(const Paragraph& p) {
    QTextBlockFormat f;
    f.setAlignment(p.align == Paragraph::Align::Center  ? Qt::AlignHCenter
                   : p.align == Paragraph::Align::Right ? Qt::AlignRight
                                                        : Qt::AlignLeft);
    f.setTopMargin(px(p.space_above));
    f.setBottomMargin(px(p.space_below));
    // Side indents below zero are cut to 0, but the first-line indent may be negative to make a
    // hanging indent: left 36 and first line -18 start the first line at 18 points and the rest at
    // 36.
    f.setLeftMargin(px(std::max(0.0, p.left_indent)));
    f.setRightMargin(px(std::max(0.0, p.right_indent)));
    f.setTextIndent(px(p.first_line_indent));
    // A minimum height lets a line grow for a larger font or picture. Zero or less keeps the
    // normal spacing.
    if (p.line_spacing > 0) f.setLineHeight(px(p.line_spacing), QTextBlockFormat::MinimumHeight);
    QList<QTextOption::Tab> tabs;
    for (const TabStop& t : p.tabs)
        tabs.append(QTextOption::Tab(px(t.position),
                                     t.kind == TabStop::Kind::Right    ? QTextOption::RightTab
                                     : t.kind == TabStop::Kind::Center ? QTextOption::CenterTab
                                                                       : QTextOption::LeftTab));
    f.setTabPositions(tabs);
    return f;
}

// Adds a topic's paragraphs through one cursor, whatever frame or cell it stands in.
class DocumentWriter {
public:
    // Only references are kept, so the topic and fonts must outlive the writer.
    DocumentWriter(const Topic& topic, const std::vector<Font>& fonts)
        : m_topic(topic), m_fonts(fonts) {}

    void paragraph(QTextCursor& c, const Paragraph& p, bool& first) {
        if (first)
            c.setBlockFormat(block_format(p));
        else
            c.insertBlock(block_format(p));
        first = false;
        // A damaged paragraph shows the note in place of its runs, with the details in the
        // tooltip.
        if (!p.damage.empty()) {
            QTextCharFormat note;
            note.setForeground(QColor(0xA0, 0, 0));
            note.setBackground(QColor(0xFF, 0xF0, 0xF0));
            note.setToolTip(from_utf8(p.damage));
            c.insertText(damage_text, note);
            return;
        }
        for (const Run& run : p.runs) this->run(c, run);
    }

private:
    // Later settings win: the defaults, then the run's font, then the hotspot's colours. A font or
    // jump number outside its table is passed over, leaving 10-point text or text without a link.
    QTextCharFormat char_format(const Run& run) const {
        QTextCharFormat f;
        f.setFontFamilies({QString::fromLatin1(help_font_family)});
        f.setFontPointSize(10);
        if (run.font >= 0 && static_cast<std::size_t>(run.font) < m_fonts.size()) {
            const Font& font = m_fonts[run.font];
            f.setFontPointSize(font.points > 0 ? font.points : 10);
            f.setFontWeight(font.bold ? QFont::Bold : QFont::Normal);
            f.setFontItalic(font.italic);
            f.setFontUnderline(font.underline || font.double_underline);
            f.setFontStrikeOut(font.strike_out);
            // An rgb of 0 sets no colour, so the text keeps the view's own.
            if (font.rgb != 0) f.setForeground(QColor::fromRgb(font.rgb));
        }
        if (run.jump >= 0 && static_cast<std::size_t>(run.jump) < m_topic.jumps.size()) {
            const Jump& jump = m_topic.jumps[run.jump];
            f.setAnchor(true);
            // The link names the jump's place in m_topic.jumps, not its target, so a click must be
            // looked up in the same topic. A jump that is not visible still gets its link, only
            // without the green.
            f.setAnchorHref(QStringLiteral("jump:%1").arg(run.jump));
            // WinHelp draws visible hotspots green, jumps underlined and popups dotted.
            if (jump.visible && run.kind != Run::Kind::Button) {
                f.setForeground(QColor(0, 0x80, 0));
                f.setUnderlineStyle(jump.kind == Jump::Kind::Popup
                                        ? QTextCharFormat::DotLine
                                        : QTextCharFormat::SingleUnderline);
            }
        }
        return f;
    }

    void run(QTextCursor& c, const Run& run) {
        QTextCharFormat f = char_format(run);
        switch (run.kind) {
        case Run::Kind::Text:
            c.insertText(from_utf8(run.text), f);
            break;
        case Run::Kind::Tab:
            c.insertText(QStringLiteral("\t"), f);
            break;
        case Run::Kind::LineBreak:
            // A line separator breaks the line inside the block, so the paragraph's margins and
            // first-line indent are not applied again.
            c.insertText(QString(QChar::LineSeparator), f);
            break;
        case Run::Kind::Picture:
            if (m_topic.pictures.at(run.picture).error.empty()) {
                QTextImageFormat image;
                // Merging carries the anchor over, which makes a picture with a jump clickable.
                image.merge(f);
                image.setName(QStringLiteral("pic:%1").arg(run.picture));
                c.insertImage(image);
            }
            break;
        case Run::Kind::Button:
            f.setBackground(QColor(0xD4, 0xD0, 0xC8));
            f.setForeground(Qt::black);
            // The no-break spaces pad the button's face and cannot be split from its label at a
            // line's end.
            c.insertText(QStringLiteral("\u00A0") + from_utf8(run.text) + QStringLiteral("\u00A0"),
                         f);
            // A space without the button's background keeps two buttons in a row from running
            // together.
            c.insertText(QStringLiteral(" "), char_format(Run{}));
            break;
        }
    }

    const Topic& m_topic;
    const std::vector<Font>& m_fonts;
};

QTextTableFormat table_format(const Table& table) {
    QTextTableFormat f;
    f.setBorder(0);
    f.setCellPadding(2);
    f.setCellSpacing(0);
    QList<QTextLength> widths;
    double total = 0;
    for (const Table::Column& c : table.columns) total += c.gap + c.width;
    for (const Table::Column& c : table.columns) {
        // Relative widths become shares of the whole: columns of 30 and 90, gaps included, give
        // 25% and 75%. A total of 0 falls through to fixed widths and so is never divided by.
        if (table.relative && total > 0)
            widths.append(
                QTextLength(QTextLength::PercentageLength, 100 * (c.gap + c.width) / total));
        else
            widths.append(QTextLength(QTextLength::FixedLength, px(c.gap + c.width)));
    }
    f.setColumnWidthConstraints(widths);
    return f;
}

} // namespace

bool fill_document(QTextDocument& document, const Topic& topic, const std::vector<Font>& fonts,
                   bool non_scrolling) {
    // clear drops the old images along with the text, so it must come before the new ones are
    // added.
    document.clear();
    document.setDefaultFont(QFont(QString::fromLatin1(help_font_family), 10));
    for (std::size_t i = 0; i < topic.pictures.size(); ++i) {
        QImage image = picture_image(topic.pictures[i]);
        if (!image.isNull())
            document.addResource(QTextDocument::ImageResource,
                                 QUrl(QStringLiteral("pic:%1").arg(i)), image);
    }
    // The blocks point at the topic's paragraphs and tables, so the topic must stay unchanged
    // while they are used.
    const std::vector<TopicBlock> blocks = topic_blocks(topic, non_scrolling);
    DocumentWriter writer(topic, fonts);
    QTextCursor c(&document);
    bool first = true;
    for (const TopicBlock& block : blocks) {
        if (block.kind == TopicBlock::Kind::Table) {
            // Starts a fresh block so that the table does not go into the paragraph before it.
            if (!first) c.insertBlock();
            QTextTable* t = c.insertTable(static_cast<int>(block.rows.size()), block.columns,
                                          table_format(*block.table));
            for (std::size_t r = 0; r < block.rows.size(); ++r)
                for (int col = 0; col < block.columns; ++col) {
                    QTextCursor cell = t->cellAt(static_cast<int>(r), col).firstCursorPosition();
                    bool cell_first = true;
                    for (const Paragraph* q : block.rows[r][static_cast<std::size_t>(col)])
                        writer.paragraph(cell, *q, cell_first);
                }
            // insertTable moved the cursor into the first cell. It goes back to the end of the
            // document, or the next block would land inside the table.
            c = document.rootFrame()->lastCursorPosition();
        } else if (block.kind == TopicBlock::Kind::Frame) {
            // The first paragraph's border serves for the whole frame.
            const Border& border = block.paragraphs.front()->border;
            QTextFrameFormat frame;
            // A thin border is still drawn at least one pixel wide.
            frame.setBorder(std::max(1.0, px(border.width)));
            frame.setBorderStyle(border.double_line ? QTextFrameFormat::BorderStyle_Double
                                                    : QTextFrameFormat::BorderStyle_Solid);
            frame.setPadding(4);
            frame.setMargin(2);
            c.insertFrame(frame);
            bool frame_first = true;
            for (const Paragraph* q : block.paragraphs) writer.paragraph(c, *q, frame_first);
            c = document.rootFrame()->lastCursorPosition();
        } else {
            writer.paragraph(c, *block.paragraphs.front(), first);
        }
        // Tables and frames do not set the flag themselves, and a paragraph after them needs a
        // block of its own.
        first = false;
    }
    return !blocks.empty();
}

QImage picture_image(const Picture& picture) {
    if (!picture.error.empty() || picture.width <= 0 || picture.height <= 0) return {};
    QImage image(picture.width, picture.height, QImage::Format_ARGB32);
    // Each row is copied to where QImage keeps that scan line. argb must hold width * height
    // values without gaps: at width 3, row 2 starts at element 6 and takes 12 bytes.
    for (int y = 0; y < picture.height; ++y)
        std::memcpy(image.scanLine(y), &picture.argb[static_cast<std::size_t>(y) * picture.width],
                    static_cast<std::size_t>(picture.width) * 4);
    return image;
}

} // namespace help
