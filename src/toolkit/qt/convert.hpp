#pragma once
// Turns the model's plain values (code page 932 text, colours, fonts, pictures) into their Qt
// counterparts. It keeps no state apart from the font substitutes it registers once.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>

#include "media/picture.hpp"
#include "toolkit/types.hpp"

namespace toolkit::qt {

QString qstring(const Sjis& text);
QColor qcolor(Color color);

// The window font the layouts name, resolved through the substitutes that map it onto the
// metrically matching IPA P Gothic.
QFont qfont(const Font& font);
void register_font_substitutes();

// The stored pixels of a picture as an image of that size; a null image for an empty one.
QImage qimage(const media::Picture& picture);

} // namespace toolkit::qt
