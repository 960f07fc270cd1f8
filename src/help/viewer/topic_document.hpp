#pragma once
// Lays a decoded topic out in a QTextDocument as WinHelp showed it: fonts and green hotspots,
// tab stops, line spacing, bordered paragraphs, tables with their column widths, pictures,
// buttons, and a note where the file could not be read. Hotspots become "jump:<index>" links
// into the topic's jumps.
#include <QImage>
#include <QString>
#include <vector>

#include "help/model.hpp"
#include "help/topic_layout.hpp"

class QTextDocument;

namespace help {

// Fills `document` with the paragraphs of one region of the topic: the non-scrolling one or
// the scrolling one. Returns false when that region has no paragraphs.
bool fill_document(QTextDocument& document, const Topic& topic, const std::vector<Font>& fonts,
                   bool non_scrolling);

QImage picture_image(const Picture& picture);

// The family used for all help text: it has both the Japanese and the Latin letters.
inline constexpr const char* help_font_family = "IPAPGothic";

// What a damaged spot shows.
inline const QString damage_text = QString::fromUtf8(damage_note);

} // namespace help
