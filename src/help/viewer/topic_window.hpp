#pragma once
// A window that shows one topic beside the main help window: a secondary window as the help
// file defines it (caption, place, size, colours), or a popup that closes with the next
// click outside it.
#include <QWidget>

#include "help/help_file.hpp"

namespace help {

class TopicView;

class TopicWindow : public QWidget {
    Q_OBJECT
public:
    enum class Kind { Secondary, Popup };
    TopicWindow(Kind kind, QWidget* parent);

    // A secondary window takes its caption, place and colours from `style`.
    void apply_style(const WindowStyle& style, const QString& fallback_caption);
    void show_topic(const HelpFile& file, int index);
    int current_topic() const { return m_index; }
    const Topic& topic() const { return m_topic; }
    TopicView* view() const { return m_view; }

signals:
    void jump_clicked(TopicWindow* window, int jump);

private:
    Kind m_kind;
    TopicView* m_view;
    Topic m_topic;
    int m_index = -1;
};

} // namespace help
