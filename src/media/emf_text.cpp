// The EMF player's fonts and text.
#include <algorithm>
#include <cmath>
#include <uemf.h>

#include "media/emf_player.hpp"
#include "media/symbol_font.hpp"
#include "text/sjis.hpp"
#include "text/utf8.hpp"

namespace media::emf {
namespace {

constexpr double kMaxFontPixels = 4096;
constexpr double kDefaultFontPixels = 12;

constexpr std::uint8_t kShiftJisCharset = 128, kDefaultCharset = 1;
constexpr std::uint8_t kRomanFamily = 0x10, kFixedPitch = 1;

// A face name in its narrow form, without spaces, in lower case: full-width letters (as in
// "ＭＳ Ｐゴシック") become their ASCII selves.
std::u16string folded(std::u16string_view face) {
    std::u16string out;
    for (char16_t c : face) {
        if (c >= 0xFF01 && c <= 0xFF5E) c = char16_t(c - 0xFEE0);
        if (c == u' ' || c == 0x3000) continue;
        if (c >= u'A' && c <= u'Z') c = char16_t(c + 32);
        out.push_back(c);
    }
    return out;
}

// Japanese faces that Windows names are not on a Linux desktop; the IPA fonts are made to
// match them: IPAGothic and IPAMincho for ＭＳ ゴシック and ＭＳ 明朝 (fixed pitch), IPAPGothic and
// IPAPMincho for their proportional Ｐ forms. Another face with the Shift-JIS character set gets
// the IPA font that its pitch and family ask for. Names are compared in their narrow form, so
// "ＭＳ Ｐゴシック" and "MS PGothic" are the same face.
std::u16string family_for(const FontObject& font) {
    if (is_symbol_face(font.face)) return kSymbolStandIn16;
    const std::u16string face = folded(font.face);
    const auto has = [&](std::u16string_view part) {
        return face.find(part) != std::u16string::npos;
    };
    const bool ms = face.starts_with(u"ms");
    const bool proportional = face.starts_with(u"msp");
    const bool mincho = has(u"mincho") || has(u"明朝");
    const bool gothic = has(u"gothic") || has(u"ゴシック");
    if (ms && (mincho || gothic)) {
        if (mincho) return proportional ? u"IPAPMincho" : u"IPAMincho";
        return proportional ? u"IPAPGothic" : u"IPAGothic";
    }
    if (mincho) return u"IPAPMincho";
    if (gothic || has(u"meiryo") || has(u"メイリオ")) return u"IPAPGothic";
    if (font.charset == kShiftJisCharset) {
        const bool roman = (font.pitch_and_family & 0xF0) == kRomanFamily;
        const bool fixed = (font.pitch_and_family & 0x03) == kFixedPitch;
        if (roman) return fixed ? u"IPAMincho" : u"IPAPMincho";
        return fixed ? u"IPAGothic" : u"IPAPGothic";
    }
    const bool non_latin =
        std::any_of(font.face.begin(), font.face.end(), [](char16_t c) { return c > 0xFF; });
    return non_latin ? u"IPAPGothic" : font.face;
}

// 8-bit text is in the code page of its font's character set: code page 932 for Shift-JIS, and
// for the default set on the Japanese Windows these files come from; Latin-1 for the rest.
// The Symbol face has an encoding of its own. Spacing comes one entry per byte; a double-byte
// character advances by both of its entries.
std::u16string narrow_text(std::span<const unsigned char> raw, const FontObject& font,
                           std::vector<double>* advance) {
    const std::string_view bytes(reinterpret_cast<const char*>(raw.data()), raw.size());
    if (is_symbol_face(font.face)) return from_symbol_encoding(raw);
    if (font.charset != kShiftJisCharset && font.charset != kDefaultCharset)
        return std::u16string(raw.begin(), raw.end());
    if (advance == nullptr) return text::to_utf16(text::to_utf8(bytes));
    std::u16string out;
    std::vector<double> per_unit;
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t n = text::is_lead_byte(raw[i]) && i + 1 < bytes.size() ? 2 : 1;
        const std::u16string piece = text::to_utf16(text::to_utf8(bytes.substr(i, n)));
        double sum = 0;
        for (std::size_t k = i; k < i + n && k < advance->size(); ++k) sum += (*advance)[k];
        for (std::size_t u = 0; u < piece.size(); ++u) per_unit.push_back(u == 0 ? sum : 0);
        out += piece;
        i += n;
    }
    *advance = std::move(per_unit);
    return out;
}

bool high_surrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}

} // namespace

std::u16string font_family(const FontObject& font) {
    return family_for(font);
}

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
        font.face.push_back(c);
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
    // Spacing is optional; when present every character (every byte of narrow text) has one,
    // and with ETO_PDY a vertical one after each, which the upright runs here leave out.
    const bool has_dx = dx_at != 0 && chars != 0;
    const std::size_t dx_stride = options & U_ETO_PDY ? 8 : 4;
    if (has_dx) r.array(dx_at, chars, dx_stride);

    const Affine t = to_device();
    if (has_rect && (options & U_ETO_OPAQUE)) {
        Path p;
        p.add_rect(box(r, 56));
        m_surface.fill(p.mapped(t), paint::Brush::solid(m_dc.background));
    }
    if (!m_draw_text || chars == 0 || m_in_path) return;

    const Point origin = t.map({0, 0});
    const auto length = [&](Point p) { return std::hypot(p.x - origin.x, p.y - origin.y); };
    const double scale_x = length(t.map({1, 0}));
    const double scale_y = length(t.map({0, 1}));
    std::vector<double> advance; // per UTF-16 unit, image pixels
    if (has_dx)
        for (std::uint32_t i = 0; i < chars; ++i)
            advance.push_back(r.i32(dx_at + dx_stride * i) * scale_x);
    std::u16string text;
    if (wide) {
        text.reserve(chars);
        for (std::uint32_t i = 0; i < chars; ++i)
            text.push_back(char16_t(raw[2 * i] | (raw[2 * i + 1] << 8)));
        if (is_symbol_face(m_dc.font.face)) text = from_symbol_private_use(std::move(text));
    } else {
        text = narrow_text(raw, m_dc.font, has_dx ? &advance : nullptr);
    }

    double pixels =
        m_dc.font.height == 0 ? kDefaultFontPixels : std::abs(m_dc.font.height) * scale_y;
    if (!std::isfinite(pixels) || pixels < 1) return;
    paint::TextRun run;
    paint::FontRequest& font = run.font;
    font.family = family_for(m_dc.font);
    // Rounded, not cut: a frame a hair smaller than the picture must not lose a pixel of height.
    font.pixel_size = int(std::lround(std::min(pixels, kMaxFontPixels)));
    if (m_dc.font.height > 0) {
        // A positive height is the whole cell; the em square is smaller by the leading.
        const paint::FontMetrics cell = m_surface.metrics(font);
        const double em = pixels * pixels / std::max(1.0, cell.ascent + cell.descent);
        font.pixel_size = int(std::lround(std::clamp(em, 1.0, kMaxFontPixels)));
    }
    if (m_dc.font.weight > 0) font.weight = std::clamp(m_dc.font.weight, 100, 900);
    font.italic = m_dc.font.italic;
    font.underline = m_dc.font.underline;
    font.strike_out = m_dc.font.strike_out;
    const paint::FontMetrics metrics = m_surface.metrics(font);

    double width = 0;
    if (has_dx) {
        for (double a : advance) width += a;
    } else {
        width = m_surface.advance(font, text);
    }

    const bool update_position = m_dc.text_align & U_TA_UPDATECP;
    const Point reference = update_position ? m_dc.position : point(r, 36);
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
        y = -metrics.descent;
        break;
    default:
        y = metrics.ascent;
        break;
    }

    // Text stays upright whatever the map mode's axis directions; only the escapement turns it.
    const Point at = t.map(reference);
    run.placement =
        Affine::rotation(-m_dc.font.escapement / 10.0) * Affine::translation(at.x, at.y);
    if (has_rect && (options & U_ETO_CLIPPED)) {
        Path p;
        p.add_rect(box(r, 56));
        run.clip = p.mapped(t);
    }
    run.cell = {x, y - metrics.ascent, width, metrics.height};
    if (m_dc.opaque_background) run.background = m_dc.background;
    run.color = m_dc.text_color;
    if (!has_dx) {
        run.pieces.push_back({{x, y}, text});
    } else {
        for (std::size_t i = 0; i < text.size(); ++i) {
            const bool pair = high_surrogate(text[i]) && i + 1 < text.size();
            run.pieces.push_back({{x, y}, text.substr(i, pair ? 2 : 1)});
            x += i < advance.size() ? advance[i] : 0;
            if (pair) x += ++i < advance.size() ? advance[i] : 0;
        }
    }
    m_surface.draw_text(run);
    if (update_position) m_dc.position = reference + Point{width / std::max(scale_x, 1e-9), 0};
}

} // namespace media::emf
