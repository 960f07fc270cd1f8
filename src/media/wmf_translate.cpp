// The WMF translator's frame, state records, shapes and objects.
#include "media/wmf_translate.hpp"

#include <algorithm>
#include <cmath>
#include <uemf.h>

namespace media::wmf {
namespace {

constexpr double kScreenDpi = 96;
// A WMF without a placeable header names no unit; twips are what its writers use.
constexpr double kUnitsPerInchWithoutHeader = 1440;
constexpr int kMapModeIsotropic = 7, kMapModeAnisotropic = 8;

} // namespace

std::string translate(const Metafile& metafile) {
    return Translator(metafile).run();
}

// Regions are written out as rectangles wherever they are used, so a small hostile file could
// grow without end; no real picture comes near this.
Translator::Translator(const Metafile& metafile)
    : m_metafile(metafile), m_slots(metafile.objects()),
      m_max_output(32 * metafile.file_size() + (4 << 20)) {}

std::string Translator::run() {
    for (const Record& r : m_metafile.records()) {
        dispatch(r);
        if (m_out.size() > m_max_output) emf::fail();
    }
    m_out.record(U_EMR_EOF, {0, 16, 20});
    return assemble(m_out.take());
}

// The picture's frame, and the mapping of logical units onto it that the file's own window
// records then refine. Rules:
// - With a placeable header, its box is the frame, at its units per inch on a 96-dpi screen.
// - Without one (a bare standard header, as Windows itself plays such files), the window the
//   file sets is the frame, in twips: the window origin and extent in force when the first
//   drawing record comes, or the last ones set when nothing draws after them. An extent of zero
//   on either axis sets no window (GDI refuses it), so a writer's zero before its real extent
//   does not end the picture.
// - Without either, one logical unit is a pixel and the frame is the box the drawing covers.
// Fixed map modes name physical units of a device the file does not describe; like the common
// readers, the player maps the window onto the frame whatever the mode, keeping the aspect for
// MM_ISOTROPIC.
std::string Translator::assemble(std::string body) {
    const Placeable& p = m_metafile.placeable();
    IntPoint origin, extent;
    double units_per_inch = 0;
    if (p.present) {
        origin = {p.left, p.top};
        extent = {p.right - p.left, p.bottom - p.top};
        units_per_inch = p.units_per_inch;
    } else if (const std::optional<Window>& window =
                   m_first_window ? m_first_window : m_last_window) {
        origin = window->origin;
        extent = window->extent;
        units_per_inch = kUnitsPerInchWithoutHeader;
    } else if (m_box) {
        const auto [left, top, right, bottom] = *m_box;
        origin = {left, top};
        extent = {right - left + 1, bottom - top + 1};
        units_per_inch = kScreenDpi;
    }
    if (extent.x == 0 || extent.y == 0 || units_per_inch <= 0) emf::fail();
    const auto pixels = [&](int units) {
        const double v = std::abs(units) * kScreenDpi / units_per_inch;
        return v > emf::kMaxSide ? emf::fail(), 0 : std::max(1, int(std::lround(v)));
    };
    const int width = pixels(extent.x), height = pixels(extent.y);

    emf::Writer head;
    // The bounds stand for the frame (the frame itself left empty) so that reference pixels are
    // picture pixels exactly.
    head.record(U_EMR_HEADER, {0, 0, width - 1, height - 1, 0, 0, 0,   0,   0x464D4520, 0x10000,
                               0, 0, 0,         0,          0, 0, 960, 960, 254,        254});
    head.record(U_EMR_SETMAPMODE, {kMapModeAnisotropic});
    head.record(U_EMR_SETWINDOWORGEX, {origin.x, origin.y});
    head.record(U_EMR_SETWINDOWEXTEX, {extent.x, extent.y});
    head.record(U_EMR_SETVIEWPORTORGEX, {0, 0});
    head.record(U_EMR_SETVIEWPORTEXTEX, {width, height});
    const std::uint32_t records = head.count() + m_out.count();
    std::string bytes = head.take() + body;
    const auto patch = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes[at + i] = char(v >> (8 * i));
    };
    patch(48, std::uint32_t(bytes.size()));
    patch(52, records);
    patch(56, std::uint32_t(m_slots.size() + 1));
    return bytes;
}

void Translator::dispatch(const Record& r) {
    if (dispatch_state(r) || dispatch_shape(r) || dispatch_object(r) || dispatch_bitmap(r)) return;
    switch (r.type()) {
    case 0x0521:
        text_out(r);
        break;
    case 0x0A32:
        ext_text_out(r);
        break;
    default:
        break; // escapes, palettes, raster modes, flood fills and unknown functions change nothing
    }
}

bool Translator::dispatch_state(const Record& r) {
    const auto u16 = [&](std::size_t n) { return std::int32_t(r.u16(param(n))); };
    const auto i16 = [&](std::size_t n) { return std::int32_t(r.i16(param(n))); };
    switch (r.type()) {
    case 0x0201:
        m_out.record(U_EMR_SETBKCOLOR, {std::int32_t(r.u32(param(0)))});
        break;
    case 0x0209:
        m_out.record(U_EMR_SETTEXTCOLOR, {std::int32_t(r.u32(param(0)))});
        break;
    case 0x0102:
        m_out.record(U_EMR_SETBKMODE, {u16(0)});
        break;
    case 0x0106:
        m_out.record(U_EMR_SETPOLYFILLMODE, {u16(0)});
        break;
    case 0x0107:
        m_out.record(U_EMR_SETSTRETCHBLTMODE, {u16(0)});
        break;
    case 0x012E:
        m_out.record(U_EMR_SETTEXTALIGN, {u16(0)});
        break;
    case 0x0103:
        m_out.record(U_EMR_SETMAPMODE,
                     {u16(0) == kMapModeIsotropic ? kMapModeIsotropic : kMapModeAnisotropic});
        break;
    case 0x020B:
        m_window.origin = {i16(1), i16(0)};
        m_out.record(U_EMR_SETWINDOWORGEX, {m_window.origin.x, m_window.origin.y});
        break;
    case 0x020F:
        m_window.origin.x += i16(1);
        m_window.origin.y += i16(0);
        m_out.record(U_EMR_SETWINDOWORGEX, {m_window.origin.x, m_window.origin.y});
        break;
    case 0x020C:
        if (i16(1) == 0 || i16(0) == 0) break;
        m_window.extent = {i16(1), i16(0)};
        m_last_window = m_window;
        m_out.record(U_EMR_SETWINDOWEXTEX, {m_window.extent.x, m_window.extent.y});
        break;
    case 0x0410: // denominators and numerators, y first
        m_out.record(U_EMR_SCALEWINDOWEXTEX, {i16(3), i16(2), i16(1), i16(0)});
        break;
    case 0x001E:
        save();
        break;
    case 0x0127:
        restore(r.i16(param(0)));
        break;
    case 0x0415:
    case 0x0416:
        m_out.begin(r.type() == 0x0415 ? U_EMR_EXCLUDECLIPRECT : U_EMR_INTERSECTCLIPRECT);
        rect(r, param(0));
        break;
    case 0x0213:
    case 0x0214:
        m_out.begin(r.type() == 0x0213 ? U_EMR_LINETO : U_EMR_MOVETOEX);
        point(r, param(0), param(1));
        break;
    default:
        return false;
    }
    return true;
}

void Translator::save() {
    m_saved.push_back(m_window);
    m_out.record(U_EMR_SAVEDC, {});
}

// A positive index names a saved state counted from the first; a negative one counts back.
// One that names no saved state is refused by GDI, and drawing goes on.
void Translator::restore(std::int16_t which) {
    const std::int64_t depth = std::int64_t(m_saved.size());
    const std::int64_t relative = which > 0 ? which - depth - 1 : which;
    if (relative >= 0 || -relative > depth) return;
    m_saved.resize(std::size_t(depth + relative + 1));
    m_window = m_saved.back();
    m_saved.pop_back();
    m_out.record(U_EMR_RESTOREDC, {std::int32_t(relative)});
}

void Translator::grow(int x, int y) {
    if (!m_first_window && m_last_window) m_first_window = m_window;
    if (!m_box) {
        m_box = {x, y, x, y};
        return;
    }
    auto& [left, top, right, bottom] = *m_box;
    left = std::min(left, x), top = std::min(top, y);
    right = std::max(right, x), bottom = std::max(bottom, y);
}

void Translator::point(const Record& r, std::size_t y_at, std::size_t x_at) {
    const std::int16_t x = r.i16(x_at), y = r.i16(y_at);
    grow(x, y);
    m_out.put({x, y});
}

void Translator::rect(const Record& r, std::size_t bottom_at) {
    const std::int16_t bottom = r.i16(bottom_at), right = r.i16(bottom_at + 2);
    const std::int16_t top = r.i16(bottom_at + 4), left = r.i16(bottom_at + 6);
    grow(left, top);
    grow(right, bottom);
    m_out.put({left, top, right, bottom});
}

bool Translator::dispatch_shape(const Record& r) {
    switch (r.type()) {
    case 0x041B:
    case 0x0418:
        m_out.begin(r.type() == 0x041B ? U_EMR_RECTANGLE : U_EMR_ELLIPSE);
        rect(r, param(0));
        break;
    case 0x061C: // corner height and width, then the box
        m_out.begin(U_EMR_ROUNDRECT);
        rect(r, param(2));
        m_out.put({r.i16(param(1)), r.i16(param(0))});
        break;
    case 0x0817:
    case 0x081A:
    case 0x0830: // end, start, then the box
        m_out.begin(r.type() == 0x0817 ? U_EMR_ARC : r.type() == 0x081A ? U_EMR_PIE : U_EMR_CHORD);
        rect(r, param(4));
        point(r, param(2), param(3));
        point(r, param(0), param(1));
        break;
    case 0x041F:
        m_out.begin(U_EMR_SETPIXELV);
        point(r, param(2), param(3));
        m_out.put(r.u32(param(0)));
        break;
    case 0x0324:
        poly(r, U_EMR_POLYGON16);
        break;
    case 0x0325:
        poly(r, U_EMR_POLYLINE16);
        break;
    case 0x0538:
        poly_polygon(r);
        break;
    default:
        return false;
    }
    return true;
}

void Translator::poly(const Record& r, std::uint32_t emf_type) {
    const std::uint16_t count = r.u16(param(0));
    const auto points = r.array(param(1), count, 4);
    m_out.begin(emf_type);
    m_out.put({0, 0, 0, 0, count});
    for (std::uint16_t i = 0; i < count; ++i)
        grow(r.i16(param(1) + 4 * i), r.i16(param(2) + 4 * i));
    m_out.put_bytes(points);
}

void Translator::poly_polygon(const Record& r) {
    const std::uint16_t polygons = r.u16(param(0));
    const auto counts = r.array(param(1), polygons, 2);
    std::uint32_t total = 0;
    for (std::uint16_t k = 0; k < polygons; ++k) total += r.u16(param(1) + 2 * k);
    const std::size_t points_at = param(1) + counts.size();
    const auto points = r.array(points_at, total, 4);
    m_out.begin(U_EMR_POLYPOLYGON16);
    m_out.put({0, 0, 0, 0, polygons, std::int32_t(total)});
    for (std::uint16_t k = 0; k < polygons; ++k) m_out.put(r.u16(param(1) + 2 * k));
    for (std::uint32_t i = 0; i < total; ++i)
        grow(r.i16(points_at + 4 * i), r.i16(points_at + 4 * i + 2));
    m_out.put_bytes(points);
}

} // namespace media::wmf
