#pragma once
// Turns a decoded topic into the rich text that QTextBrowser shows, and its pictures into
// images for the page's document. Jumps become "topic:<index>" links.
#include <QImage>
#include <QString>
#include <vector>

#include "help/model.hpp"

namespace help {

QString topic_html(const Topic& topic, const std::vector<Font>& fonts);
QImage picture_image(const Picture& picture);

// The family used for all help text: it has both the Japanese and the Latin letters.
inline constexpr const char* help_font_family = "IPAPGothic";

} // namespace help
