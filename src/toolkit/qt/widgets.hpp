#pragma once
// The few widgets that Qt lacks in the shape the layouts need: a raised panel with its caption
// behind its children, a picture drawn at its own size from the top-left corner, and a button
// that shows only its glyph at its left edge. They draw what they are given and hold nothing
// that the program reads back.
#include <QFrame>
#include <QImage>
#include <QPushButton>
#include <QString>
#include <QWidget>

namespace toolkit::qt {

class PanelWidget final : public QFrame {
public:
    explicit PanelWidget(QWidget* parent);
    void set_caption(const QString& caption);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_caption;
};

class PictureWidget final : public QWidget {
public:
    explicit PictureWidget(QWidget* parent);
    void set_image(QImage image);
    const QImage& image() const { return m_image; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
};

// The glyph sits at x = 0, centred vertically, without the margin a QPushButton would add; the
// caption is kept for accessibility but, as in the original layout, never drawn.
class GlyphButton final : public QPushButton {
public:
    explicit GlyphButton(QWidget* parent);
    void set_glyph(QImage glyph);
    const QImage& glyph() const { return m_glyph; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_glyph;
};

} // namespace toolkit::qt
