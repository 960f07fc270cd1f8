#pragma once
// Shows one topic: its non-scrolling region above, fitted to its height, and the scrolling
// text below, each in the colours the window asks for. Clicking a hotspot, in the text or on a
// picture, reports its jump.
#include <QRect>
#include <QWidget>
#include <optional>
#include <vector>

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
    // Where picture `index` of the topic lies in that browser's viewport; empty when it is not
    // shown there.
    QRect picture_rect(QTextBrowser* browser, int index) const;

signals:
    // The index into the shown topic's jumps.
    void jump_clicked(int jump);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void on_anchor(const QUrl& url);
    void fit_fixed_region();
    // The jump of the picture hotspot under `point` of that browser's viewport, or -1.
    int hotspot_at(QTextBrowser* browser, QPoint point) const;

    QTextBrowser* m_fixed;
    QTextBrowser* m_page;
    std::vector<std::vector<Hotspot>> m_hotspots; // of each picture of the shown topic
};

} // namespace help
