#include "toolkit/qt/convert.hpp"

#include <mutex>

namespace toolkit::qt {

QString qstring(const Sjis& text) {
    return QString::fromStdString(text::to_utf8(text));
}

QColor qcolor(Color color) {
    return QColor(color.r, color.g, color.b);
}

void register_font_substitutes() {
    static std::once_flag once;
    std::call_once(once, [] {
        // The layouts name the Windows font both by its Japanese and its Latin name.
        QFont::insertSubstitution(QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic"));
        QFont::insertSubstitution(QStringLiteral("MS PGothic"), QStringLiteral("IPAPGothic"));
    });
}

QFont qfont(const Font& font) {
    register_font_substitutes();
    // Resolving the substitute here spares the font database a search for a family that is
    // not installed, which costs more than building the whole window.
    const QString family = qstring(font.family);
    const QStringList substitutes = QFont::substitutes(family);
    QFont result(substitutes.isEmpty() ? family : substitutes.front());
    result.setPixelSize(font.height > 0 ? font.height : 12);
    result.setBold(font.bold);
    return result;
}

QImage qimage(const media::Picture& picture) {
    if (picture.empty()) return {};
    // Format_ARGB32 stores each pixel as the same 0xAARRGGBB word, not premultiplied.
    const QImage view(reinterpret_cast<const uchar*>(picture.pixels.data()), picture.stored_width,
                      picture.stored_height, picture.stored_width * 4, QImage::Format_ARGB32);
    return view.copy();
}

} // namespace toolkit::qt
