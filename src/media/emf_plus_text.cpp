// The EMF+ player's text: strings laid out in a rectangle, and glyphs at their own positions.
#include <algorithm>
#include <cmath>

#include "media/emf_player.hpp"
#include "media/emf_plus_player.hpp"

namespace media::emf::plus {
namespace {

constexpr double kMaxFontPixels = 4096;
constexpr std::size_t kMaxLines = 1000;

} // namespace

paint::FontRequest Player::font_request(const Font& font, double& device_em) const {
    FontObject face;
    face.face = font.family;
    paint::FontRequest request;
    request.family = font_family(face);
    const double world_scale = std::sqrt(std::abs(m_state.world.determinant()));
    const double placement_scale = std::sqrt(std::abs(m_placement.determinant()));
    device_em = font.unit == 0
                    ? font.em * device_scale()
                    : font.em * unit_pixels(font.unit, false) * world_scale * placement_scale;
    if (!std::isfinite(device_em)) device_em = 0;
    request.pixel_size = int(std::lround(std::clamp(device_em, 1.0, kMaxFontPixels)));
    request.weight = font.bold ? 700 : 400;
    request.italic = font.italic;
    request.underline = font.underline;
    request.strike_out = font.strike_out;
    return request;
}

// Text in a layout rectangle: lines broken at line feeds and, unless the format says not to,
// where the next word would leave the rectangle; aligned in it as the format says, and cut
// to it unless the format says not to.
void Player::draw_string(const Record& r, binary::ByteReader& in) {
    const Font* font = find<Font>(r.flags & 0xFF);
    const Brush* b = brush(r, in);
    const StringFormat* format = find<StringFormat>(in.u32());
    const std::uint32_t length = in.u32();
    const Rect layout = rect_f(in);
    if (length > in.left() / 2) in.fail("string longer than its record");
    std::u16string text;
    for (std::uint32_t i = 0; i < length; ++i) text.push_back(char16_t(in.u16()));
    if (!font || !b || !m_draw_text) return;

    const StringFormat f = format ? *format : StringFormat{};
    double em = 0;
    paint::TextRun run;
    run.font = font_request(*font, em);
    const double scale = device_scale();
    if (em < 1 || !(scale > 1e-6)) return;
    const paint::FontMetrics metrics = m_surface.metrics(run.font);
    const Rect box{layout.x * scale, layout.y * scale, layout.width * scale, layout.height * scale};
    const bool wrap = box.width > 0 && !(f.flags & 0x1000);

    // The line's width grows by each character's own advance, so that a long string costs
    // one measurement a character; a broken line's rest is measured again.
    std::vector<std::u16string> lines;
    std::u16string line;
    double width = 0;
    for (char16_t c : text) {
        if (c == u'\r') continue;
        if (c == u'\n') {
            lines.push_back(std::move(line));
            line.clear();
            width = 0;
            continue;
        }
        line.push_back(c);
        if (!wrap) continue;
        width += m_surface.advance(run.font, std::u16string(1, c));
        if (line.size() > 1 && width > box.width) {
            const std::size_t space = line.find_last_of(u' ', line.size() - 2);
            const std::size_t cut = space != std::u16string::npos ? space + 1 : line.size() - 1;
            lines.push_back(line.substr(0, cut));
            line.erase(0, cut);
            width = m_surface.advance(run.font, line);
        }
        if (lines.size() > kMaxLines) return;
    }
    lines.push_back(std::move(line));

    const double total = double(lines.size()) * metrics.height;
    const auto place = [](std::uint32_t align, double room, double used) {
        return align == 1 ? (room - used) / 2 : align == 2 ? room - used : 0.0;
    };
    double y = box.y + (box.height > 0 ? place(f.line_align, box.height, total) : 0);
    double left = box.width, right = 0;
    for (const std::u16string& l : lines) {
        const double w = m_surface.advance(run.font, l);
        const double x =
            box.width > 0 ? box.x + place(f.align, box.width, w) : box.x - place(f.align, 0, -w);
        left = std::min(left, x), right = std::max(right, x + w);
        run.pieces.push_back({{x, y + metrics.ascent}, l});
        y += metrics.height;
    }
    run.placement = Affine::scaling(1 / scale, 1 / scale) * to_device();
    run.cell = {left, box.y, std::max(0.0, right - left), total};
    run.color = b->color;
    if (!box.empty() && !(f.flags & 0x4000)) {
        Path clip;
        clip.add_rect(layout);
        run.clip = clip.mapped(to_device());
    }
    m_surface.draw_text(run);
}

// Glyphs at their own positions, each a baseline origin in world units. Glyph indices of a
// font this player does not have cannot be drawn; only text given as characters is.
void Player::draw_driver_string(const Record& r, binary::ByteReader& in) {
    const Font* font = find<Font>(r.flags & 0xFF);
    const Brush* b = brush(r, in);
    const std::uint32_t options = in.u32();
    const std::uint32_t has_matrix = in.u32();
    const std::uint32_t count = in.u32();
    if (count > in.left() / 10) in.fail("glyphs longer than their record");
    std::u16string glyphs;
    for (std::uint32_t i = 0; i < count; ++i) glyphs.push_back(char16_t(in.u16()));
    const std::vector<Point> at = points(in, count, false, false);
    const Affine extra = has_matrix ? matrix(in) : Affine();
    if (!font || !b || !m_draw_text || !(options & 1) || count == 0) return;

    double em = 0;
    paint::TextRun run;
    run.font = font_request(*font, em);
    const double scale = device_scale();
    if (em < 1 || !(scale > 1e-6) || !extra.finite()) return;
    const auto to_run = [&](Point p) { return Point{p.x * scale, p.y * scale}; };
    if (options & 4) { // realized advance: the first position, the font's own advances after
        run.pieces.push_back({to_run(at[0]), glyphs});
    } else {
        for (std::uint32_t i = 0; i < count; ++i)
            run.pieces.push_back({to_run(at[i]), glyphs.substr(i, 1)});
    }
    const paint::FontMetrics metrics = m_surface.metrics(run.font);
    const Point first = to_run(at[0]);
    run.cell = {first.x, first.y - metrics.ascent, 0, metrics.height};
    run.placement = Affine::scaling(1 / scale, 1 / scale) * extra * to_device();
    run.color = b->color;
    m_surface.draw_text(run);
}

} // namespace media::emf::plus
