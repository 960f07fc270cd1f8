// The WMF translator's object table: pens, brushes, fonts and regions in the lowest free slot,
// as WMF numbers them, while the EMF records name their handle outright.
#include <algorithm>
#include <uemf.h>

#include "media/wmf_translate.hpp"

namespace media::wmf {
namespace {

constexpr std::size_t kMaxSlots = 0xFFFE;
constexpr std::int32_t kRegionCopy = 5; // RGN_COPY

} // namespace

// A writer that declares too small a table still gets its objects: the table grows, up to
// what an EMF handle count holds.
std::uint32_t Translator::create(Kind kind) {
    auto free = std::find_if(m_slots.begin(), m_slots.end(),
                             [](const Slot& s) { return s.kind == Kind::Free; });
    if (free == m_slots.end()) {
        if (m_slots.size() >= kMaxSlots) emf::fail();
        free = m_slots.insert(m_slots.end(), Slot{});
    }
    free->kind = kind;
    free->region.clear();
    return std::uint32_t(free - m_slots.begin()) + 1;
}

// Selecting a free or unknown slot is refused by GDI, and drawing goes on. Selecting a region
// makes it the clip region.
void Translator::select(std::uint16_t slot) {
    if (slot >= m_slots.size()) return;
    switch (m_slots[slot].kind) {
    case Kind::Drawn:
        if (m_slots[slot].font_height != 0) m_font_height = m_slots[slot].font_height;
        m_out.record(U_EMR_SELECTOBJECT, {slot + 1});
        break;
    case Kind::Region:
        region_path(m_slots[slot].region);
        m_out.record(U_EMR_SELECTCLIPPATH, {kRegionCopy});
        break;
    default:
        break;
    }
}

void Translator::remove(std::uint16_t slot) {
    if (slot >= m_slots.size()) return;
    if (m_slots[slot].kind == Kind::Drawn) m_out.record(U_EMR_DELETEOBJECT, {slot + 1});
    m_slots[slot] = Slot{};
}

// A region as a closed path of its rectangles, for filling or for clipping.
void Translator::region_path(const std::vector<IntRect>& rects) {
    m_out.record(U_EMR_BEGINPATH, {});
    for (const IntRect& r : rects) {
        grow(r.left, r.top);
        m_out.record(U_EMR_RECTANGLE, {r.left, r.top, r.left + r.width, r.top + r.height});
    }
    m_out.record(U_EMR_ENDPATH, {});
}

bool Translator::dispatch_object(const Record& r) {
    const auto slot = [&](std::size_t n) { return r.u16(param(n)); };
    const auto region = [&](std::size_t n) -> const std::vector<IntRect>* {
        const std::uint16_t s = slot(n);
        return s < m_slots.size() && m_slots[s].kind == Kind::Region ? &m_slots[s].region : nullptr;
    };
    switch (r.type()) {
    case 0x012D:
        select(slot(0));
        break;
    case 0x01F0:
        remove(slot(0));
        break;
    case 0x02FA: { // style, width (x, y), colour
        const std::uint32_t style = r.u16(param(0)), color = r.u32(param(3));
        const std::int32_t width = r.i16(param(1));
        m_out.record(U_EMR_CREATEPEN, {std::int32_t(create(Kind::Drawn)), std::int32_t(style),
                                       width, 0, std::int32_t(color)});
        break;
    }
    case 0x02FC: { // style, colour, hatch
        const std::uint32_t style = r.u16(param(0)), color = r.u32(param(1));
        const std::uint32_t hatch = r.u16(param(3));
        m_out.record(U_EMR_CREATEBRUSHINDIRECT,
                     {std::int32_t(create(Kind::Drawn)), std::int32_t(style), std::int32_t(color),
                      std::int32_t(hatch)});
        break;
    }
    case 0x02FB:
        font(r);
        break;
    case 0x0142:
        dib_brush(r);
        break;
    case 0x01F9:
        bitmap16_brush(r);
        break;
    case 0x06FF:
        create_region(r);
        break;
    case 0x00F7:
    case 0x00F8:
    case 0x02FD:
    case 0x06FE:
        create(Kind::Other); // palettes and bitmaps hold a slot but draw nothing
        break;
    case 0x0228: // region, brush
        if (const auto* rects = region(0);
            rects && slot(1) < m_slots.size() && m_slots[slot(1)].kind == Kind::Drawn) {
            m_out.record(U_EMR_SAVEDC, {});
            m_out.record(U_EMR_SELECTOBJECT, {slot(1) + 1});
            region_path(*rects);
            m_out.record(U_EMR_FILLPATH, {0, 0, 0, 0});
            m_out.record(U_EMR_RESTOREDC, {-1});
        }
        break;
    case 0x012B:
        if (const auto* rects = region(0)) {
            region_path(*rects);
            m_out.record(U_EMR_FILLPATH, {0, 0, 0, 0});
        }
        break;
    case 0x012C:
        select(slot(0));
        break;
    default:
        return false;
    }
    return true;
}

// A region: a count of scans, its bounding box, then the scans, each a band from top to bottom
// with the left and right edges of its pieces (a count of edges before and after them). A
// region without scans is its box.
void Translator::create_region(const Record& r) {
    const std::uint16_t scans = r.u16(param(4));
    const std::int16_t box_left = r.i16(param(6)), box_top = r.i16(param(7));
    const std::int16_t box_right = r.i16(param(8)), box_bottom = r.i16(param(9));
    std::vector<IntRect> rects;
    std::size_t at = param(10);
    for (std::uint16_t s = 0; s < scans; ++s) {
        const std::uint16_t edges = r.u16(at);
        const std::int16_t top = r.i16(at + 2), bottom = r.i16(at + 4);
        r.array(at + 6, edges, 2);
        for (std::uint16_t i = 0; i + 1 < edges; i += 2) {
            const std::int16_t left = r.i16(at + 6 + 2 * i), right = r.i16(at + 8 + 2 * i);
            if (right > left && bottom > top)
                rects.push_back({left, top, right - left, bottom - top});
        }
        at += 6 + std::size_t(edges) * 2 + 2;
    }
    if (scans == 0 && box_right > box_left && box_bottom > box_top)
        rects.push_back({box_left, box_top, box_right - box_left, box_bottom - box_top});
    const std::uint32_t handle = create(Kind::Region);
    m_slots[handle - 1].region = std::move(rects);
}

} // namespace media::wmf
