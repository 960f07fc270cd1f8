// The EMF player's path brackets and clipping.
#include <uemf.h>

#include "media/emf_player.hpp"

namespace media::emf {

bool Player::dispatch_path(const Record& r) {
    switch (r.type()) {
    case U_EMR_BEGINPATH:
        m_in_path = true;
        m_figure_open = false;
        m_path = Path();
        break;
    case U_EMR_ENDPATH:
        m_in_path = false;
        break;
    case U_EMR_ABORTPATH:
        m_in_path = false;
        m_path = Path();
        break;
    case U_EMR_CLOSEFIGURE:
        if (m_in_path) m_path.close();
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
        Path path = m_path;
        path.fill_rule = m_dc.fill_rule;
        combine_clip(path, r.u32(8));
        m_path = Path();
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
    Path path = m_path;
    path.fill_rule = m_dc.fill_rule;
    draw_device(path, fill, stroke);
    m_path = Path();
}

// The surface keeps only the current clip; a restored context's clip is set again from the
// surface's own copy where it keeps one, else made again from its steps.
void Player::restore_clip(std::shared_ptr<const ClipStep> clip) {
    if (clip == m_dc.clip) return;
    if (!clip) {
        m_surface.reset_clip();
        m_dc.clip = nullptr;
        return;
    }
    if (clip->made) {
        m_surface.restore_clip(clip->made);
        m_dc.clip = std::move(clip);
        return;
    }
    std::vector<const ClipStep*> steps;
    for (const ClipStep* s = clip.get(); s != nullptr; s = s->before.get()) steps.push_back(s);
    m_surface.reset_clip();
    for (auto s = steps.rbegin(); s != steps.rend(); ++s) m_surface.clip((*s)->op, (*s)->device);
    m_dc.clip = std::move(clip);
}

void Player::combine_clip(const Path& device, std::uint32_t mode) {
    using paint::ClipOp;
    ClipOp op;
    switch (mode) {
    case U_RGN_AND:
        op = ClipOp::Intersect;
        break;
    case U_RGN_OR:
        op = ClipOp::Unite;
        break;
    case U_RGN_XOR:
        op = ClipOp::Xor;
        break;
    case U_RGN_DIFF:
        op = ClipOp::Subtract;
        break;
    case U_RGN_COPY:
        op = ClipOp::Replace;
        break;
    default:
        return;
    }
    // A copy starts over: what came before it no longer matters.
    m_surface.clip(op, device);
    m_dc.clip = std::make_shared<const ClipStep>(
        ClipStep{op, device, op == ClipOp::Replace ? nullptr : m_dc.clip, m_surface.save_clip()});
}

void Player::clip_rect(const Record& r, bool exclude) {
    Path p;
    p.add_rect(box(r, 8));
    combine_clip(p.mapped(to_device()), exclude ? U_RGN_DIFF : U_RGN_AND);
}

void Player::clip_region(const Record& r) {
    const std::uint32_t data_size = r.u32(8);
    const std::uint32_t mode = r.u32(12);
    if (data_size == 0) {
        if (mode == U_RGN_COPY) restore_clip(nullptr);
        return;
    }
    const Record region(0, r.bytes(16, data_size));
    const std::uint32_t count = region.u32(8);
    region.array(32, count, 16);
    // Region rectangles are in the reference device's pixels, not logical units.
    // Its rectangles never overlap, so filled by winding they are exactly the region.
    Path p;
    p.fill_rule = paint::FillRule::Winding;
    for (std::uint32_t i = 0; i < count; ++i) {
        const RectL b = read_rect(region, 32 + std::size_t(i) * 16);
        p.add_rect(m_offset.map_bounds(Rect::from_corners({double(b.left), double(b.top)},
                                                          {double(b.right), double(b.bottom)})));
    }
    combine_clip(p, mode);
}

} // namespace media::emf
