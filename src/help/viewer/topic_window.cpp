/*
 * Shows a topic in a window of its own, either placed by a help file's style or popped up at the
 * mouse pointer. The drawing is left to a TopicView; this class adds placement and keeps its own
 * copy of the topic, so that a jump number can still be looked up in it. For a secondary window
 * apply_style sets the place and show_topic then makes it visible.
 */
#include "help/viewer/topic_window.hpp"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "help/viewer/topic_view.hpp"

namespace help {

namespace {

constexpr int popup_width = 380;
constexpr double thousandths = 1000.0;

QString from_utf8(const std::string& s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

} // namespace

TopicWindow::TopicWindow(Kind kind, QWidget* parent)
    : QWidget(parent, kind == Kind::Popup ? Qt::Popup : Qt::Window), m_kind(kind) {
    setObjectName(kind == Kind::Popup ? QStringLiteral("popupWindow")
                                      : QStringLiteral("secondaryWindow"));
    m_view = new TopicView(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kind == Kind::Popup ? 1 : 0, 1, 1, 1);
    layout->addWidget(m_view);
    if (kind == Kind::Popup) {
        // WinHelp's popups are pale yellow boxes with a thin frame.
        m_view->set_colours(0xFFFFE8, 0xFFFFE8);
        setStyleSheet(QStringLiteral("#popupWindow { border: 1px solid black; }"));
    }
    // The window is passed along because a jump number means nothing without the topic it belongs
    // to.
    connect(m_view, &TopicView::jump_clicked, this,
            [this](int jump) { emit jump_clicked(this, jump); });
}

void TopicWindow::apply_style(const WindowStyle& style, const QString& fallback_caption) {
    setWindowTitle(style.caption.empty() ? fallback_caption : from_utf8(style.caption));
    m_view->set_colours(style.rgb, style.non_scrolling_rgb);
    QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Places and sizes are thousandths of the screen and a negative one means unset: 500 on a
    // screen 1920 wide gives 960.
    auto scaled = [](int value, int total, int fallback) {
        return value >= 0 ? static_cast<int>(value * total / thousandths) : fallback;
    };
    int width = scaled(style.width, screen.width(), 420);
    int height = scaled(style.height, screen.height(), 480);
    resize(std::max(200, width), std::max(150, height));
    move(screen.x() + scaled(style.x, screen.width(), screen.width() - width - 20),
         screen.y() + scaled(style.y, screen.height(), 40));
    if (style.maximize) showMaximized();
    // Changing a window flag hides the widget; the show() in show_topic brings it back.
    setWindowFlag(Qt::WindowStaysOnTopHint, style.on_top);
}

void TopicWindow::show_topic(const HelpFile& file, int index) {
    m_index = index;
    m_topic = file.topic(static_cast<std::size_t>(index));
    m_view->show_topic(m_topic, file.fonts());
    if (m_kind == Kind::Popup) {
        QTextBrowser* page = m_view->page();
        // The text is wrapped at 372 pixels first, so that the height measured next fits the
        // popup's width.
        page->document()->setTextWidth(popup_width - 8);
        int height = static_cast<int>(page->document()->size().height()) + 12;
        resize(popup_width, std::min(height, 400));
        move(QCursor::pos() + QPoint(8, 8));
    }
    show();
    raise();
}

} // namespace help
