#include "help/viewer/topic_view.hpp"

#include <QTextBrowser>
#include <QVBoxLayout>

#include "help/viewer/topic_document.hpp"

namespace help {

namespace {

QTextBrowser* make_browser(QWidget* parent, const char* name, const QString& accessible) {
    auto* b = new QTextBrowser(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setOpenLinks(false);
    b->setAccessibleName(accessible);
    return b;
}

void set_background(QTextBrowser* b, std::optional<std::uint32_t> rgb, QColor fallback) {
    QPalette palette = b->palette();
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
    set_colours(std::nullopt, std::nullopt);
}

void TopicView::show_topic(const Topic& topic, const std::vector<Font>& fonts) {
    bool fixed = fill_document(*m_fixed->document(), topic, fonts, true);
    fill_document(*m_page->document(), topic, fonts, false);
    m_fixed->setVisible(fixed);
    if (fixed) fit_fixed_region();
}

void TopicView::show_message(const QString& text) {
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
    if (url.scheme() == QLatin1String("jump")) emit jump_clicked(url.path().toInt());
}

void TopicView::fit_fixed_region() {
    m_fixed->document()->setTextWidth(std::max(100, m_page->viewport()->width()));
    int height =
        static_cast<int>(m_fixed->document()->size().height()) + 2 * m_fixed->frameWidth() + 2;
    m_fixed->setFixedHeight(std::min(height, std::max(60, this->height() / 2)));
}

} // namespace help
