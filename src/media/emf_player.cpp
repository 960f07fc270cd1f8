/*
 * Replays a metafile by sending its records, in file order, through dispatch(), which either
 * changes the device context m_dc or draws with what m_dc holds. Created objects wait in numbered
 * slots of m_objects until a select record copies one into m_dc. Coordinates stay logical in m_dc
 * and reach image pixels through to_device(), which joins the world transform, the page transform
 * and the placement. When an EMF+ player exists it sees comment records first and decides whether
 * the plain records may act at all. Both players draw on one surface, so the clip has to be put
 * back when plain drawing resumes.
 */
#include "media/emf_player.hpp"

#include <cmath>
#include <uemf.h>

#include "media/emf_plus_player.hpp"

namespace media::emf {
namespace {

// Limits how deep SAVEDC may nest, since each save copies a whole DeviceContext. The save after
// the 1024th fails.
constexpr std::size_t kMaxSavedContexts = 1024;
constexpr double kMillimetresPerInch = 25.4;

// Reads six consecutive floats, 24 bytes in all, so whatever follows a transform at offset 8
// starts at offset 32.
Affine read_xform(const Record& r, std::size_t offset) {
    return Affine{r.f32(offset),      r.f32(offset + 4),  r.f32(offset + 8),
                  r.f32(offset + 12), r.f32(offset + 16), r.f32(offset + 20)};
}

} // namespace

Player::Player(const Metafile& metafile, paint::Surface& surface, const Affine& placement,
               bool draw_text)
    : m_metafile(metafile), m_surface(surface), m_draw_text(draw_text), m_offset(placement) {
    const Header& h = metafile.header();
    // The table is sized once from the header and never grows, so create(), select() and remove()
    // check each index against it. All slots start empty.
    m_objects.resize(h.handles);
    m_pixels_per_mm_x = h.pixels_per_mm_x();
    m_pixels_per_mm_y = h.pixels_per_mm_y();
    if (plus::prefer_emf_plus(metafile.records()))
        m_plus = std::make_unique<plus::Player>(surface, placement, draw_text);
}

// Defined here because the header only declares plus::Player, and the unique_ptr needs the
// complete type to destroy it.
Player::~Player() = default;

void Player::play() {
    for (const Record& r : m_metafile.records()) dispatch(r);
}

void Player::dispatch(const Record& r) {
    if (m_plus) {
        // The comment is handed over before emf_drawing() is asked, since its contents may change
        // the answer for this very record.
        if (r.type() == U_EMR_COMMENT) m_plus->comment(r);
        const bool drawing = m_plus->emf_drawing();
        // EMF+ records share the surface's clip; EMF drawing that resumes brings back its own.
        if (drawing && !m_emf_drawing) {
            // The surface and m_dc.clip are both emptied before the steps are put back, so that
            // restore_clip() starts from a clip state that matches the surface.
            std::shared_ptr<const ClipStep> clip = std::move(m_dc.clip);
            m_dc.clip = nullptr;
            m_surface.reset_clip();
            restore_clip(std::move(clip));
        }
        m_emf_drawing = drawing;
        // While plain drawing is off, even state records are skipped. Only the end record still
        // goes through.
        if (!drawing && r.type() != U_EMR_EOF) return;
    }
    // Each of these returns true once it has handled the record, so the later ones and the switch
    // see only what is left.
    if (dispatch_state(r) || dispatch_shape(r) || dispatch_path(r)) return;
    switch (r.type()) {
    case U_EMR_EXTTEXTOUTA:
        text_out(r, false);
        break;
    case U_EMR_EXTTEXTOUTW:
        text_out(r, true);
        break;
    case U_EMR_BITBLT:
    case U_EMR_STRETCHBLT:
        blit(r);
        break;
    case U_EMR_STRETCHDIBITS:
        stretch_dibits(r);
        break;
    case U_EMR_SETDIBITSTODEVICE:
        dibits_to_device(r);
        break;
    case U_EMR_CREATEMONOBRUSH:
    case U_EMR_CREATEDIBPATTERNBRUSHPT:
        dib_brush(r);
        break;
    default:
        break; // records that change nothing we draw
    }
}

// Device-context state, transforms and objects.
bool Player::dispatch_state(const Record& r) {
    // The low byte is red: 0x000080FF gives red 255, green 128, blue 0.
    const auto color = [&](std::size_t offset) {
        const std::uint32_t c = r.u32(offset);
        return Color::rgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
    };
    const auto pair = [&] { return Point{double(r.i32(8)), double(r.i32(12))}; };
    // page_transform() divides by the window extent, so a zero extent is stored as 1.
    const auto extent = [&] {
        const Point p = pair();
        return Point{p.x == 0 ? 1 : p.x, p.y == 0 ? 1 : p.y};
    };
    switch (r.type()) {
    case U_EMR_SETMAPMODE:
        m_dc.map_mode = r.u32(8);
        break;
    case U_EMR_SETWINDOWEXTEX:
        m_dc.window_extent = extent();
        break;
    case U_EMR_SETWINDOWORGEX:
        m_dc.window_origin = pair();
        break;
    case U_EMR_SETVIEWPORTEXTEX:
        m_dc.viewport_extent = extent();
        break;
    case U_EMR_SETVIEWPORTORGEX:
        m_dc.viewport_origin = pair();
        break;
    case U_EMR_SCALEVIEWPORTEXTEX:
    case U_EMR_SCALEWINDOWEXTEX: {
        const double x_num = r.i32(8), x_den = r.i32(12), y_num = r.i32(16), y_den = r.i32(20);
        // A zero denominator would divide by zero and a zero numerator would leave a zero extent,
        // so either leaves both axes as they were. Otherwise an extent of 100 scaled by 1/2
        // becomes 50.
        if (x_num == 0 || x_den == 0 || y_num == 0 || y_den == 0) break;
        Point& ext =
            r.type() == U_EMR_SCALEVIEWPORTEXTEX ? m_dc.viewport_extent : m_dc.window_extent;
        ext = Point{ext.x * x_num / x_den, ext.y * y_num / y_den};
        break;
    }
    case U_EMR_SETWORLDTRANSFORM: {
        const Affine t = read_xform(r, 8);
        // A transform that is not finite or cannot be inverted is ignored and the previous one
        // stays in force.
        if (t.finite() && t.invertible()) m_dc.world = t;
        break;
    }
    case U_EMR_MODIFYWORLDTRANSFORM: {
        const Affine t = read_xform(r, 8);
        Affine world = m_dc.world;
        switch (r.u32(32)) {
        case U_MWT_IDENTITY:
            world = Affine();
            break;
        case U_MWT_LEFTMULTIPLY:
            // The left factor acts first: here t applies before the existing world transform, in
            // the next case after it.
            world = t * world;
            break;
        case U_MWT_RIGHTMULTIPLY:
            world = world * t;
            break;
        case 4:
            world = t;
            break; // MWT_SET
        default:
            break;
        }
        // The result is checked rather than t, because a product can overflow even when both
        // factors are finite.
        if (world.finite() && world.invertible()) m_dc.world = world;
        break;
    }
    case U_EMR_SAVEDC:
        if (m_saved.size() >= kMaxSavedContexts) fail();
        m_saved.push_back(m_dc);
        break;
    case U_EMR_RESTOREDC: {
        // Only relative indexes exist in EMF; one reaching past the saved contexts is damage.
        const std::int32_t relative = r.i32(8);
        // Widening to 64 bits before negating keeps the most negative 32-bit value from
        // overflowing.
        if (relative >= 0 || std::uint64_t(-std::int64_t(relative)) > m_saved.size()) fail();
        // The wanted context becomes the last one and newer ones are dropped. With three saved, -2
        // resizes to two, restores the second and leaves one.
        m_saved.resize(m_saved.size() + relative + 1);
        std::shared_ptr<const ClipStep> clip = m_saved.back().clip;
        // The clip goes back before m_dc is overwritten, while m_dc.clip still describes what the
        // surface has now.
        restore_clip(std::move(clip));
        m_dc = m_saved.back();
        m_saved.pop_back();
        break;
    }
    case U_EMR_SETBKMODE:
        m_dc.opaque_background = r.u32(8) == U_OPAQUE;
        break;
    case U_EMR_SETBKCOLOR:
        m_dc.background = color(8);
        break;
    case U_EMR_SETTEXTCOLOR:
        m_dc.text_color = color(8);
        break;
    case U_EMR_SETTEXTALIGN:
        m_dc.text_align = r.u32(8);
        break;
    case U_EMR_SETPOLYFILLMODE:
        m_dc.fill_rule =
            r.u32(8) == U_WINDING ? paint::FillRule::Winding : paint::FillRule::OddEven;
        break;
    case U_EMR_SETSTRETCHBLTMODE:
        m_dc.smooth_stretch = r.u32(8) == U_STRETCH_HALFTONE;
        break;
    case U_EMR_SETARCDIRECTION:
        m_dc.clockwise = r.u32(8) == U_AD_CLOCKWISE;
        break;
    case U_EMR_MOVETOEX:
        m_dc.position = point(r, 8);
        if (m_in_path) {
            // The path takes device pixels at once, so later transform changes do not move points
            // already in it. The position itself stays logical.
            m_path.move_to(to_device().map(m_dc.position));
            m_figure_open = true;
        }
        break;
    case U_EMR_SELECTOBJECT:
        select(r.u32(8));
        break;
    case U_EMR_DELETEOBJECT:
        remove(r.u32(8));
        break;
    case U_EMR_CREATEPEN:
        create(r.u32(8), read_pen(r));
        break;
    case U_EMR_EXTCREATEPEN:
        create(r.u32(8), read_ext_pen(r));
        break;
    case U_EMR_CREATEBRUSHINDIRECT:
        create(r.u32(8), read_brush(r));
        break;
    case U_EMR_EXTCREATEFONTINDIRECTW:
        create(r.u32(8), read_font(r));
        break;
    case U_EMR_CREATEPALETTE:
    case U_EMR_CREATECOLORSPACE:
    case U_EMR_CREATECOLORSPACEW:
        // The slot must be filled although nothing is drawn with it; selecting it then leaves pen,
        // brush and font alone.
        create(r.u32(8), OtherObject{});
        break;
    default:
        return false;
    }
    return true;
}

// Maps logical page units to reference device pixels. The fixed metric, English and twip modes
// have y pointing up, hence their negative sy. Factors apply left to right: with window origin 10,
// scale 2 and viewport origin 5, x = 20 becomes (20 - 10) * 2 + 5 = 25.
Affine Player::page_transform() const {
    double sx = 1, sy = 1;
    const double x = m_pixels_per_mm_x, y = m_pixels_per_mm_y;
    switch (m_dc.map_mode) {
    case U_MM_LOMETRIC:
        sx = x / 10, sy = -y / 10;
        break;
    case U_MM_HIMETRIC:
        sx = x / 100, sy = -y / 100;
        break;
    case U_MM_LOENGLISH:
        sx = x * 0.254, sy = -y * 0.254;
        break;
    case U_MM_HIENGLISH:
        sx = x * 0.0254, sy = -y * 0.0254;
        break;
    case U_MM_TWIPS:
        sx = x * kMillimetresPerInch / 1440, sy = -y * kMillimetresPerInch / 1440;
        break;
    case U_MM_ISOTROPIC:
    case U_MM_ANISOTROPIC:
        sx = m_dc.viewport_extent.x / m_dc.window_extent.x;
        sy = m_dc.viewport_extent.y / m_dc.window_extent.y;
        // Isotropic mode uses the smaller scale on both axes but keeps each sign, so mirrored axes
        // stay mirrored. Scales of 2 and -1 become 1 and -1.
        if (m_dc.map_mode == U_MM_ISOTROPIC) {
            const double s = std::min(std::abs(sx), std::abs(sy));
            sx = std::copysign(s, sx);
            sy = std::copysign(s, sy);
        }
        break;
    default:
        break; // MM_TEXT: one unit, one pixel
    }
    return Affine::translation(-m_dc.window_origin.x, -m_dc.window_origin.y) *
           Affine::scaling(sx, sy) *
           Affine::translation(m_dc.viewport_origin.x, m_dc.viewport_origin.y);
}

Affine Player::to_device() const {
    return m_dc.world * page_transform() * m_offset;
}

// The square root of the area factor, a mean of the two axes when they differ: scales of 4 and 9
// give 6.
double Player::device_scale() const {
    return std::sqrt(std::abs(to_device().determinant()));
}

Point Player::point(const Record& r, std::size_t offset) const {
    return {double(r.i32(offset)), double(r.i32(offset + 4))};
}

Point Player::point16(const Record& r, std::size_t offset) const {
    return {double(r.i16(offset)), double(r.i16(offset + 2))};
}

// Normalizing lets the corners come in either order without giving a negative width or height.
Rect Player::box(const Record& r, std::size_t offset) const {
    const RectL b = read_rect(r, offset);
    return Rect::from_corners({double(b.left), double(b.top)}, {double(b.right), double(b.bottom)})
        .normalized();
}

void Player::create(std::uint32_t index, Object object) {
    // Slot 0 stands for the metafile itself; anything past the header's table is damage.
    if (index == 0 || index >= m_objects.size()) fail();
    m_objects[index] = std::move(object);
}

// Copies the object into m_dc, so deleting or replacing its slot later does not change what is
// selected. The stock flag is tested first because such an index does not refer to the table.
void Player::select(std::uint32_t index) {
    if (index & U_STOCK_OBJECT) return select_stock(index & ~U_STOCK_OBJECT);
    if (index == 0 || index >= m_objects.size()) fail();
    if (!m_objects[index]) return; // deleted or never made: GDI refuses and goes on
    std::visit(
        [this](const auto& object) {
            using T = std::decay_t<decltype(object)>;
            if constexpr (std::is_same_v<T, PenObject>) m_dc.pen = object;
            if constexpr (std::is_same_v<T, BrushObject>) m_dc.brush = object;
            if constexpr (std::is_same_v<T, FontObject>) m_dc.font = object;
        },
        *m_objects[index]);
}

void Player::remove(std::uint32_t index) {
    if (index & U_STOCK_OBJECT) return;
    if (index == 0 || index >= m_objects.size()) fail();
    m_objects[index].reset();
}

// Stock objects are built on the spot and need no slot. Both visible pens are cosmetic, so no
// transform widens them.
void Player::select_stock(std::uint32_t which) {
    const auto brush = [](Color c) { return BrushObject{false, false, paint::Brush::solid(c)}; };
    const auto pen = [](Color c) { return PenObject{false, true, 0, paint::Pen{c}}; };
    const auto gray = [](int v) { return Color::rgb(v, v, v); };
    switch (which) {
    case 0:
        m_dc.brush = brush(gray(255));
        break;
    case 1:
        m_dc.brush = brush(gray(192));
        break;
    case 2:
        m_dc.brush = brush(gray(128));
        break;
    case 3:
        m_dc.brush = brush(gray(64));
        break;
    case 4:
        m_dc.brush = brush(gray(0));
        break;
    case 5:
        m_dc.brush = BrushObject{true, false, {}};
        break;
    case 6:
        m_dc.pen = pen(gray(255));
        break;
    case 7:
        m_dc.pen = pen(gray(0));
        break;
    case 8:
        m_dc.pen = PenObject{true, true, 0, {}};
        break;
    case 10:
    case 11:
    case 12:
    case 13:
    case 14:
    case 16:
    case 17:
        // All the listed stock fonts share the default FontObject: height 0, weight 400 and no
        // face name.
        m_dc.font = FontObject{};
        break;
    default:
        break; // palettes and the DC pen and brush keep the selection
    }
}

} // namespace media::emf
