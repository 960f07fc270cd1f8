#pragma once
// Japanese captions in metafiles must be drawn with the IPA font that stands in for the face the
// file names. The test draws the same text with that font directly, as the player would at a
// top-left reference point, and counts the pixels where the two differ.
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QString>

#include "media/picture.hpp"

namespace media_test {

inline QImage drawn_directly(const QString& family, int pixel_size, const QString& text, QSize size,
                             QPointF top_left) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font(family);
    font.setPixelSize(pixel_size);
    font.setWeight(QFont::Normal);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(top_left + QPointF(0, QFontMetricsF(font).ascent()), text);
    painter.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

// Pixels whose coverage differs by more than a quarter.
inline int differing(const media::Picture& picture, const QImage& expected) {
    int count = 0;
    for (int y = 0; y < picture.stored_height; ++y)
        for (int x = 0; x < picture.stored_width; ++x) {
            const int a = int(picture.pixels[std::size_t(y) * picture.stored_width + x] >> 24);
            const int b = qAlpha(expected.pixel(x, y));
            count += std::abs(a - b) > 64;
        }
    return count;
}

inline int inked(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) count += qAlpha(image.pixel(x, y)) > 64;
    return count;
}

} // namespace media_test
