// The EMF player's path brackets and clipping.
#include <uemf.h>

#include "media/emf_player.hpp"

namespace media::emf {

bool Player::dispatch_path(const Record& r) {
    switch (r.type()) {
    case U_EMR_BEGINPATH:
        m_in_path = true;
        m_figure_open = false;
        m_path = QPainterPath();
        break;
    case U_EMR_ENDPATH:
        m_in_path = false;
        break;
    case U_EMR_ABORTPATH:
        m_in_path = false;
        m_path = QPainterPath();
        break;
    case U_EMR_CLOSEFIGURE:
        if (m_in_path) m_path.closeSubpath();
        m_figure_open = false;
        break;
    case U_EMR_FILLPATH:
        end_path_use(true, false);
        break;
    case U_EMR_STROKEPATH:
        end_path_use(false, true);
        break;
    case U_EMR_STROKEANDFILLPATH:
        end_path_use(true, true);
        break;
    case U_EMR_SELECTCLIPPATH: {
        QPainterPath path = m_path;
        path.setFillRule(m_dc.fill_rule);
        combine_clip(path, r.u32(8));
        m_path = QPainterPath();
        break;
    }
    case U_EMR_INTERSECTCLIPRECT:
        clip_rect(r, false);
        break;
    case U_EMR_EXCLUDECLIPRECT:
        clip_rect(r, true);
        break;
    case U_EMR_EXTSELECTCLIPRGN:
        clip_region(r);
        break;
    default:
        return false;
    }
    return true;
}

void Player::end_path_use(bool fill, bool stroke) {
    if (m_in_path) return; // only a closed bracket can be used
    QPainterPath path = m_path;
    path.setFillRule(m_dc.fill_rule);
    draw_device(path, fill, stroke);
    m_path = QPainterPath();
}

void Player::set_clip(std::optional<QPainterPath> clip) {
    m_dc.clip = std::move(clip);
    if (m_dc.clip)
        m_painter.setClipPath(*m_dc.clip);
    else
        m_painter.setClipping(false);
}

void Player::combine_clip(const QPainterPath& device, std::uint32_t mode) {
    QPainterPath everything;
    everything.addRect(QRectF(QPointF(0, 0), QSizeF(m_target.size())));
    const QPainterPath current = m_dc.clip.value_or(everything);
    switch (mode) {
    case U_RGN_AND:
        set_clip(current.intersected(device));
        break;
    case U_RGN_OR:
        set_clip(current.united(device));
        break;
    case U_RGN_XOR:
        set_clip(current.united(device).subtracted(current.intersected(device)));
        break;
    case U_RGN_DIFF:
        set_clip(current.subtracted(device));
        break;
    case U_RGN_COPY:
        set_clip(device);
        break;
    default:
        break;
    }
}

void Player::clip_rect(const Record& r, bool exclude) {
    QPainterPath p;
    p.addRect(box(r, 8));
    combine_clip(to_device().map(p), exclude ? U_RGN_DIFF : U_RGN_AND);
}

void Player::clip_region(const Record& r) {
    const std::uint32_t data_size = r.u32(8);
    const std::uint32_t mode = r.u32(12);
    if (data_size == 0) {
        if (mode == U_RGN_COPY) set_clip(std::nullopt);
        return;
    }
    const Record region(0, r.bytes(16, data_size));
    const std::uint32_t count = region.u32(8);
    region.array(32, count, 16);
    // Region rectangles are in the reference device's pixels, not logical units.
    QPainterPath p;
    for (std::uint32_t i = 0; i < count; ++i) {
        const RectL b = read_rect(region, 32 + std::size_t(i) * 16);
        p.addRect(m_offset.mapRect(QRectF(QPointF(b.left, b.top), QPointF(b.right, b.bottom))));
    }
    combine_clip(p.simplified(), mode);
}

} // namespace media::emf
