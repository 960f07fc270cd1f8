/*
 * Lays a topic out in two stacked QTextBrowsers and turns clicks into jump_clicked signals. Clicks
 * take two routes: text links reach on_anchor through anchorClicked, while hotspots on pictures
 * are found by an event filter on both viewports, which tests the mouse position against
 * m_hotspots. show_topic fills that list along with the documents, and a picture's place in it is
 * also the number in its "pic:<n>" image name. show_message empties the list, which turns the
 * filter into a plain pass-through.
 */
#include "help/viewer/topic_view.hpp"

#include <QAbstractTextDocumentLayout>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextLayout>
#include <QVBoxLayout>

#include "help/viewer/topic_document.hpp"

namespace help {

namespace {

QTextBrowser* make_browser(QWidget* parent, const char* name, const QString& accessible) {
    auto* b = new QTextBrowser(parent);
    b->setObjectName(QString::fromLatin1(name));
    // With this off the browser does not load a clicked link itself, which would replace the
    // topic; it still emits anchorClicked.
    b->setOpenLinks(false);
    b->setAccessibleName(accessible);
    return b;
}

void set_background(QTextBrowser* b, std::optional<std::uint32_t> rgb, QColor fallback) {
    QPalette palette = b->palette();
    // fromRgb ignores the top byte, so a plain 0xRRGGBB value gives an opaque colour.
    palette.setColor(QPalette::Base, rgb ? QColor::fromRgb(*rgb) : fallback);
    b->setPalette(palette);
}

} // namespace

TopicView::TopicView(QWidget* parent) : QWidget(parent) {
    m_fixed = make_browser(this, "fixedRegion", QStringLiteral("ページの みだし"));
    m_fixed->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_fixed->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_fixed->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_fixed->hide();
    m_page = make_browser(this, "page", QStringLiteral("ヘルプの ページ"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_fixed);
    layout->addWidget(m_page, 1);
    connect(m_fixed, &QTextBrowser::anchorClicked, this, &TopicView::on_anchor);
    connect(m_page, &QTextBrowser::anchorClicked, this, &TopicView::on_anchor);
    // A scroll area gets its mouse events through its viewport, so a filter on the browser itself
    // would miss them.
    m_fixed->viewport()->installEventFilter(this);
    m_page->viewport()->installEventFilter(this);
    set_colours(std::nullopt, std::nullopt);
}

void TopicView::show_topic(const Topic& topic, const std::vector<Font>& fonts) {
    m_hotspots.clear();
    // Pictures without hotspots get an empty entry too, so that positions in the list still match
    // the picture numbers.
    for (const Picture& picture : topic.pictures) m_hotspots.push_back(picture.hotspots);
    bool fixed = fill_document(*m_fixed->document(), topic, fonts, true);
    fill_document(*m_page->document(), topic, fonts, false);
    m_fixed->setVisible(fixed);
    if (fixed) fit_fixed_region();
}

// Walks the document's fragments for the first image with the picture's name and works out its
// rectangle from the text layout.
QRect TopicView::picture_rect(QTextBrowser* browser, int index) const {
    QTextDocument* document = browser->document();
    const QString name = QStringLiteral("pic:%1").arg(index);
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.charFormat().isImageFormat() ||
                fragment.charFormat().toImageFormat().name() != name)
                continue;
            // An image missing from the resources gives size 0 x 0, a rectangle that contains no
            // point.
            const QSize size =
                document->resource(QTextDocument::ImageResource, QUrl(name)).value<QImage>().size();
            // A picture stands on its line's baseline, at the line's place in the block.
            const int at = fragment.position() - block.position();
            const QTextLine line = block.layout()->lineForTextPosition(at);
            if (!line.isValid()) return {};
            const QRectF box = document->documentLayout()->blockBoundingRect(block);
            // In document coordinates. On a line with ascent 50, a picture 40 high starts 10 below
            // the line's top, because its bottom edge rests on the baseline.
            const QPointF top_left(box.left() + line.cursorToX(at),
                                   box.top() + line.y() + line.ascent() - size.height());
            const QPoint scrolled(browser->horizontalScrollBar()->value(),
                                  browser->verticalScrollBar()->value());
            // Taking off the scroll position turns document coordinates into viewport ones, which
            // is what mouse events carry.
            return QRect(top_left.toPoint() - scrolled, size);
        }
    return {};
}

int TopicView::hotspot_at(QTextBrowser* browser, QPoint point) const {
    for (std::size_t i = 0; i < m_hotspots.size(); ++i) {
        if (m_hotspots[i].empty()) continue;
        const QRect picture = picture_rect(browser, static_cast<int>(i));
        if (!picture.contains(point)) continue;
        const QPoint inside = point - picture.topLeft();
        // Hotspots are relative to the picture's corner, and where they overlap the first one
        // wins. One with x 10 and width 20 covers columns 10 to 29.
        for (const Hotspot& h : m_hotspots[i])
            if (QRect(h.x, h.y, h.width, h.height).contains(inside)) return h.jump;
    }
    return -1;
}

bool TopicView::eventFilter(QObject* watched, QEvent* event) {
    QTextBrowser* browser = watched == m_page->viewport()    ? m_page
                            : watched == m_fixed->viewport() ? m_fixed
                                                             : nullptr;
    if (!browser || m_hotspots.empty()) return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::MouseMove) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (hotspot_at(browser, mouse->position().toPoint()) >= 0) {
            browser->viewport()->setCursor(Qt::PointingHandCursor);
            // Ends the event here, so the browser does not handle the same move and choose a
            // cursor of its own.
            return true;
        }
    } else if (event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const int jump = hotspot_at(browser, mouse->position().toPoint());
        if (mouse->button() == Qt::LeftButton && jump >= 0) {
            emit jump_clicked(jump);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TopicView::show_message(const QString& text) {
    m_hotspots.clear();
    m_fixed->hide();
    m_page->clear();
    m_page->setPlainText(text);
}

void TopicView::set_colours(std::optional<std::uint32_t> scrolling,
                            std::optional<std::uint32_t> non_scrolling) {
    set_background(m_page, scrolling, Qt::white);
    // Like WinHelp, the region stands apart from the text below it.
    set_background(m_fixed, non_scrolling, QColor(0xF0, 0xF0, 0xF0));
}

void TopicView::on_anchor(const QUrl& url) {
    // "jump:3" has the path "3" and reports jump 3; links with another scheme are ignored.
    if (url.scheme() == QLatin1String("jump")) emit jump_clicked(url.path().toInt());
}

void TopicView::fit_fixed_region() {
    // The width has to be set before the height is read, since wrapping decides how tall the text
    // is.
    m_fixed->document()->setTextWidth(std::max(100, m_page->viewport()->width()));
    int height =
        static_cast<int>(m_fixed->document()->size().height()) + 2 * m_fixed->frameWidth() + 2;
    // At most half of the view, but never a limit below 60: a view 600 high allows 300, one 100
    // high allows 60.
    m_fixed->setFixedHeight(std::min(height, std::max(60, this->height() / 2)));
}

} // namespace help
