/*
 * The setters only store a value and call update(), which schedules a repaint; the matching
 * paintEvent reads the stored value when Qt delivers it. An empty caption or a null image skips
 * its layer, so no separate flag records whether one was set. Several setter calls in a row may
 * therefore end in a single repaint with the last value.
 */
#include "toolkit/qt/widgets.hpp"

#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace toolkit::qt {

PanelWidget::PanelWidget(QWidget* parent) : QFrame(parent) {
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(1);
    setAutoFillBackground(true);
}

void PanelWidget::set_caption(const QString& caption) {
    m_caption = caption;
    update();
}

void PanelWidget::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    if (m_caption.isEmpty()) return;
    // Children paint after their parent, so the caption ends up behind them.
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(contentsRect(), Qt::AlignCenter, m_caption);
}

PictureWidget::PictureWidget(QWidget* parent) : QWidget(parent) {}

void PictureWidget::set_image(QImage image) {
    m_image = std::move(image);
    update();
}

void PictureWidget::paintEvent(QPaintEvent*) {
    if (m_image.isNull()) return;
    QPainter painter(this);
    painter.drawImage(0, 0, m_image);
}

GlyphButton::GlyphButton(QWidget* parent) : QPushButton(parent) {}

void GlyphButton::set_glyph(QImage glyph) {
    m_glyph = std::move(glyph);
    update();
}

void GlyphButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // Only this local option is cleared; the button's own text() stays as it was set.
    option.text.clear();
    option.icon = {};
    painter.drawControl(QStyle::CE_PushButtonBevel, option);
    if (m_glyph.isNull()) return;
    // A glyph 20 pixels high in a button of 30 starts at y = 5; one taller than the button gets a
    // negative y and loses its top and bottom edges.
    painter.drawImage(0, (height() - m_glyph.height()) / 2, m_glyph);
}

} // namespace toolkit::qt
