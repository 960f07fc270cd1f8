// The EMF player's fonts and text.
#include <QFont>
#include <QFontMetricsF>
#include <QLineF>
#include <cmath>
#include <uemf.h>

#include "media/emf_player.hpp"
#include "media/symbol_font.hpp"
#include "text/sjis.hpp"

namespace media::emf {
namespace {

constexpr double kMaxFontPixels = 4096;
constexpr double kDefaultFontPixels = 12;

constexpr std::uint8_t kShiftJisCharset = 128, kDefaultCharset = 1;
constexpr std::uint8_t kRomanFamily = 0x10, kFixedPitch = 1;

// Japanese faces that Windows names are not on a Linux desktop; the IPA fonts are made to
// match them: IPAGothic and IPAMincho for ＭＳ ゴシック and ＭＳ 明朝 (fixed pitch), IPAPGothic and
// IPAPMincho for their proportional Ｐ forms. Another face with the Shift-JIS character set gets
// the IPA font that its pitch and family ask for. Names are compared in their narrow form, so
// "ＭＳ Ｐゴシック" and "MS PGothic" are the same face.
QString family_for(const FontObject& font) {
    if (is_symbol_face(font.face)) return kSymbolStandIn;
    const QString face =
        font.face.normalized(QString::NormalizationForm_KC).remove(QLatin1Char(' ')).toLower();
    const bool ms = face.startsWith(QStringLiteral("ms"));
    const bool proportional = face.startsWith(QStringLiteral("msp"));
    const bool mincho = face.contains(QStringLiteral("mincho")) || face.contains(u"明朝");
    const bool gothic = face.contains(QStringLiteral("gothic")) || face.contains(u"ゴシック");
    if (ms && (mincho || gothic)) {
        if (mincho) return proportional ? "IPAPMincho" : "IPAMincho";
        return proportional ? "IPAPGothic" : "IPAGothic";
    }
    if (mincho) return "IPAPMincho";
    if (gothic || face.contains(QStringLiteral("meiryo")) || face.contains(u"メイリオ"))
        return "IPAPGothic";
    if (font.charset == kShiftJisCharset) {
        const bool roman = (font.pitch_and_family & 0xF0) == kRomanFamily;
        const bool fixed = (font.pitch_and_family & 0x03) == kFixedPitch;
        if (roman) return fixed ? "IPAMincho" : "IPAPMincho";
        return fixed ? "IPAGothic" : "IPAPGothic";
    }
    bool non_latin = false;
    for (QChar c : font.face) non_latin = non_latin || c.unicode() > 0xFF;
    return non_latin ? QStringLiteral("IPAPGothic") : font.face;
}

// 8-bit text is in the code page of its font's character set: code page 932 for Shift-JIS, and
// for the default set on the Japanese Windows these files come from; Latin-1 for the rest.
// The Symbol face has an encoding of its own. Spacing comes one entry per byte; a double-byte
// character advances by both of its entries.
QString narrow_text(std::span<const unsigned char> raw, const FontObject& font,
                    std::vector<double>* advance) {
    const std::string_view bytes(reinterpret_cast<const char*>(raw.data()), raw.size());
    if (is_symbol_face(font.face)) return from_symbol_encoding(raw);
    if (font.charset != kShiftJisCharset && font.charset != kDefaultCharset)
        return QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
    if (advance == nullptr) return QString::fromStdString(text::to_utf8(bytes));
    QString out;
    std::vector<double> per_unit;
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t n = text::is_lead_byte(raw[i]) && i + 1 < bytes.size() ? 2 : 1;
        const QString piece = QString::fromStdString(text::to_utf8(bytes.substr(i, n)));
        double sum = 0;
        for (std::size_t k = i; k < i + n && k < advance->size(); ++k) sum += (*advance)[k];
        for (qsizetype u = 0; u < piece.size(); ++u) per_unit.push_back(u == 0 ? sum : 0);
        out += piece;
        i += n;
    }
    *advance = std::move(per_unit);
    return out;
}

} // namespace

FontObject Player::read_font(const Record& r) const {
    FontObject font;
    font.height = r.i32(12);
    font.escapement = r.i32(20);
    font.weight = r.i32(28);
    font.italic = r.bytes(32, 1)[0] != 0;
    font.underline = r.bytes(33, 1)[0] != 0;
    font.strike_out = r.bytes(34, 1)[0] != 0;
    font.charset = r.bytes(35, 1)[0];
    font.pitch_and_family = r.bytes(39, 1)[0];
    const auto name = r.bytes(40, 64);
    for (std::size_t i = 0; i + 1 < name.size(); i += 2) {
        const char16_t c = char16_t(name[i] | (name[i + 1] << 8));
        if (c == 0) break;
        font.face.append(QChar(c));
    }
    return font;
}

void Player::text_out(const Record& r, bool wide) {
    const std::uint32_t chars = r.u32(44);
    const std::uint32_t string_at = r.u32(48);
    const std::uint32_t options = r.u32(52);
    const bool has_rect = !(options & U_ETO_NO_RECT);
    const std::uint32_t dx_at = r.u32(has_rect ? 72 : 56);
    const auto raw = r.array(string_at, chars, wide ? 2 : 1);
    // Spacing is optional; when present every character (every byte of narrow text) has one.
    const bool has_dx = dx_at != 0 && chars != 0;
    if (has_dx) r.array(dx_at, chars, 4);

    const QTransform t = to_device();
    if (has_rect && (options & U_ETO_OPAQUE)) {
        QPainterPath p;
        p.addRect(box(r, 56));
        m_painter.fillPath(t.map(p), m_dc.background);
    }
    if (!m_draw_text || chars == 0 || m_in_path) return;

    const QPointF origin = t.map(QPointF(0, 0));
    const double scale_x = QLineF(origin, t.map(QPointF(1, 0))).length();
    const double scale_y = QLineF(origin, t.map(QPointF(0, 1))).length();
    std::vector<double> advance; // per UTF-16 unit, image pixels
    if (has_dx)
        for (std::uint32_t i = 0; i < chars; ++i) advance.push_back(r.i32(dx_at + 4 * i) * scale_x);
    QString text;
    if (wide) {
        text.reserve(chars);
        for (std::uint32_t i = 0; i < chars; ++i)
            text.append(QChar(char16_t(raw[2 * i] | (raw[2 * i + 1] << 8))));
        if (is_symbol_face(m_dc.font.face)) text = from_symbol_private_use(text);
    } else {
        text = narrow_text(raw, m_dc.font, has_dx ? &advance : nullptr);
    }

    double pixels =
        m_dc.font.height == 0 ? kDefaultFontPixels : std::abs(m_dc.font.height) * scale_y;
    if (!std::isfinite(pixels) || pixels < 1) return;
    QFont font(family_for(m_dc.font));
    // Rounded, not cut: a frame a hair smaller than the picture must not lose a pixel of height.
    font.setPixelSize(int(std::lround(std::min(pixels, kMaxFontPixels))));
    if (m_dc.font.height > 0) {
        // A positive height is the whole cell; the em square is smaller by the leading.
        const QFontMetricsF cell(font);
        const double em = pixels * pixels / std::max(1.0, cell.ascent() + cell.descent());
        font.setPixelSize(int(std::lround(std::clamp(em, 1.0, kMaxFontPixels))));
    }
    if (m_dc.font.weight > 0) font.setWeight(QFont::Weight(std::clamp(m_dc.font.weight, 100, 900)));
    font.setItalic(m_dc.font.italic);
    font.setUnderline(m_dc.font.underline);
    font.setStrikeOut(m_dc.font.strike_out);
    const QFontMetricsF metrics(font);

    double width = 0;
    if (has_dx) {
        for (double a : advance) width += a;
    } else {
        width = metrics.horizontalAdvance(text);
    }

    const bool update_position = m_dc.text_align & U_TA_UPDATECP;
    const QPointF reference = update_position ? m_dc.position : point(r, 36);
    double x = 0, y = 0;
    switch (m_dc.text_align & (U_TA_CENTER | U_TA_RIGHT)) {
    case U_TA_CENTER:
        x = -width / 2;
        break;
    case U_TA_RIGHT:
        x = -width;
        break;
    default:
        break;
    }
    switch (m_dc.text_align & U_TA_BASELINE) {
    case U_TA_BASELINE:
        break;
    case U_TA_BOTTOM:
        y = -metrics.descent();
        break;
    default:
        y = metrics.ascent();
        break;
    }

    // Text stays upright whatever the map mode's axis directions; only the escapement turns it.
    m_painter.save();
    QTransform placement = QTransform::fromTranslate(t.map(reference).x(), t.map(reference).y());
    placement.rotate(-m_dc.font.escapement / 10.0);
    m_painter.setTransform(placement);
    if (has_rect && (options & U_ETO_CLIPPED)) {
        QPainterPath p;
        p.addRect(box(r, 56));
        m_painter.setClipPath(placement.inverted().map(t.map(p)), Qt::IntersectClip);
    }
    if (m_dc.opaque_background)
        m_painter.fillRect(QRectF(x, y - metrics.ascent(), width, metrics.height()),
                           m_dc.background);
    m_painter.setFont(font);
    m_painter.setPen(m_dc.text_color);
    if (!has_dx) {
        m_painter.drawText(QPointF(x, y), text);
    } else {
        for (qsizetype i = 0; i < text.size(); ++i) {
            const bool pair = text[i].isHighSurrogate() && i + 1 < text.size();
            m_painter.drawText(QPointF(x, y), text.mid(i, pair ? 2 : 1));
            x += i < qsizetype(advance.size()) ? advance[i] : 0;
            if (pair) x += ++i < qsizetype(advance.size()) ? advance[i] : 0;
        }
    }
    m_painter.restore();
    if (update_position) m_dc.position = reference + QPointF(width / std::max(scale_x, 1e-9), 0);
}

} // namespace media::emf
