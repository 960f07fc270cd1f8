#pragma once
// Shows one topic: its non-scrolling region above, fitted to its height, and the scrolling
// text below, each in the colours the window asks for. Clicking a hotspot reports its jump.
#include <QWidget>
#include <optional>

#include "help/model.hpp"

class QTextBrowser;
class QUrl;

namespace help {

class TopicView : public QWidget {
    Q_OBJECT
public:
    explicit TopicView(QWidget* parent = nullptr);

    void show_topic(const Topic& topic, const std::vector<Font>& fonts);
    void show_message(const QString& text);
    // 0xRRGGBB of the scrolling and non-scrolling regions; nothing for the defaults.
    void set_colours(std::optional<std::uint32_t> scrolling,
                     std::optional<std::uint32_t> non_scrolling);

    QTextBrowser* page() const { return m_page; }
    QTextBrowser* fixed_region() const { return m_fixed; }

signals:
    // The index into the shown topic's jumps.
    void jump_clicked(int jump);

private:
    void on_anchor(const QUrl& url);
    void fit_fixed_region();

    QTextBrowser* m_fixed;
    QTextBrowser* m_page;
};

} // namespace help
