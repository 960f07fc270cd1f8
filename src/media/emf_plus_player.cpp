// The EMF+ player's state records, objects and clipping; shapes, text and images are in
// emf_plus_draw.cpp.
#include "media/emf_plus_player.hpp"

#include <cmath>

namespace media::emf::plus {
namespace {

// Plays a comment's EMF+ records in order: comment() cuts the comment into records and hands each
// to dispatch(), which handles the header, GetDC and objects itself and routes the rest by type
// range. Objects go into a numbered table that later records look up through find(). The current
// State holds the world and page transforms and a list of clip steps in device space. The surface
// keeps a clip of its own, so code that changes one must bring the other along, either step by
// step or by replaying the list with apply_clip().
constexpr std::uint32_t kMaxObjects = 64;
// At this many saved states a new index is ignored, but an index already saved can still be
// overwritten.
constexpr std::size_t kMaxSaved = 1024;
// Checked against the size a continued object declares, before its bytes are collected.
constexpr std::uint32_t kMaxObjectBytes = 64u << 20;

// Record types.
enum : std::uint16_t {
    kHeader = 0x4001,
    kEndOfFile = 0x4002,
    kComment = 0x4003,
    kGetDc = 0x4004,
    kObject = 0x4008,
    kSave = 0x4025,
    kRestore = 0x4026,
    kBeginContainer = 0x4027,
    kBeginContainerNoParams = 0x4028,
    kEndContainer = 0x4029,
    kSetWorldTransform = 0x402A,
    kResetWorldTransform = 0x402B,
    kMultiplyWorldTransform = 0x402C,
    kTranslateWorldTransform = 0x402D,
    kScaleWorldTransform = 0x402E,
    kRotateWorldTransform = 0x402F,
    kSetPageTransform = 0x4030,
    kResetClip = 0x4031,
    kSetClipRect = 0x4032,
    kSetClipPath = 0x4033,
    kSetClipRegion = 0x4034,
    kOffsetClip = 0x4035,
};

// Records this player draws or that change nothing it draws (rendering hints, the rendering
// origin, compositing settings). A dual file with any other kind keeps its EMF drawing.
bool known(std::uint16_t type) {
    return (type >= 0x4001 && type <= 0x4004) || (type >= 0x4008 && type <= 0x4036);
}

// The object readers know the surface only as a void pointer, so the pointer given to
// read_object() as context must be a paint::Surface.
paint::Image decode_with(void* surface, std::string_view bytes) {
    return static_cast<paint::Surface*>(surface)->decode_compressed(
        {reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()});
}

} // namespace

bool prefer_emf_plus(const std::vector<emf::Record>& records) {
    bool header = false, draws = false, all_known = true, emf_records = false;
    for (const emf::Record& r : records) {
        // Type 70 is the EMF comment that can carry EMF+ records. Types 1 and 14, the EMF header
        // and end of file, draw nothing, so a file with only these beside its comments has no EMF
        // drawing to fall back on, and the EMF+ header alone decides.
        if (r.type() != 70) {
            emf_records = emf_records || (r.type() != 1 && r.type() != 14);
            continue;
        }
        for (const Record& plus : records_in(r)) {
            header = header || plus.type == kHeader;
            draws = draws || (plus.type >= 0x4009 && plus.type <= 0x401C) || plus.type == 0x4036;
            all_known = all_known && known(plus.type);
        }
    }
    return header && (!emf_records || (draws && all_known));
}

Player::Player(paint::Surface& surface, const Affine& placement, bool draw_text)
    : m_surface(surface), m_placement(placement), m_draw_text(draw_text), m_objects(kMaxObjects) {}

void Player::comment(const emf::Record& comment) {
    for (const Record& r : records_in(comment)) {
        // The first record after GetDC other than another GetDC or a header takes drawing back
        // from the EMF player. The clip must be replayed before that record is dispatched, as EMF
        // records may have changed it on the shared surface.
        if (r.type != kGetDc && r.type != kHeader && m_get_dc) {
            m_get_dc = false;
            m_resumed = true;
        }
        if (take_resumed()) apply_clip();
        try {
            dispatch(r);
        } catch (const binary::FormatError&) {
            // A record too short for its fields draws nothing; playing goes on.
        }
    }
}

void Player::dispatch(const Record& r) {
    binary::ByteReader in(r.data, "EMF+ record");
    switch (r.type) {
    case kHeader: {
        in.u32(); // version
        in.u32(); // flags
        const double x = in.u32(), y = in.u32();
        // Both resolutions must be plausible or both stay as they were, 96 by default; a zero
        // would collapse every page unit that depends on them.
        if (x > 0 && y > 0 && x < 1e5 && y < 1e5) m_dpi_x = x, m_dpi_y = y;
        // From here emf_drawing() is false except after a GetDC.
        m_started = true;
        return;
    }
    case kGetDc:
        m_get_dc = true;
        return;
    case kEndOfFile:
    case kComment:
        return;
    case kObject:
        object(r);
        return;
    default:
        break;
    }
    // State and drawing records before the header are dropped, while objects, handled above, are
    // stored even then.
    if (!m_started) return;
    if (r.type >= kSave && r.type <= kOffsetClip)
        dispatch_state(r, in);
    else if (r.type >= 0x4009 && r.type <= 0x4019)
        dispatch_shape(r, in);
    else
        dispatch_image_text(r, in);
}

// An object arrives whole, or in parts flagged as continued, each with the size of the whole.
void Player::object(const Record& r) {
    // Flags 0x8305 mean slot 5, kind 3, and the top bit marks a part of a continued object.
    const std::uint16_t id = r.flags & 0xFF, kind = r.flags >> 8 & 0x7F;
    if (id >= kMaxObjects) return;
    std::string_view bytes = r.data;
    std::string joined;
    if (r.flags & 0x8000) {
        binary::ByteReader in(bytes, "EMF+ object part");
        const std::uint32_t total = in.u32();
        // A part that differs in slot, kind or total starts a new collection and discards the
        // unfinished one.
        if (m_partial.id != id || m_partial.kind != kind || m_partial.total != total) {
            if (total > kMaxObjectBytes) return;
            m_partial = {id, kind, total, {}};
        }
        m_partial.bytes += in.take(in.left());
        // The total leaves out each part's own size field: with a total of 100, parts of 60 and 40
        // bytes complete the object on the second.
        if (m_partial.bytes.size() < total) return;
        joined = std::move(m_partial.bytes);
        m_partial = {};
        // The view points into joined, which therefore has to live until read_object() has
        // returned.
        bytes = joined;
    } else if (m_partial.id == id) {
        // The last part of a continued object comes without the flag.
        joined = std::move(m_partial.bytes) + std::string(bytes);
        // The reset puts the id back to 0xFFFF, which no 8-bit slot number can equal.
        m_partial = {};
        bytes = joined;
    }
    // Emptied before reading, so that a failed read cannot leave the slot's previous object to be
    // drawn in its place.
    m_objects[id] = Other{};
    try {
        m_objects[id] = read_object(kind, bytes, decode_with, &m_surface);
    } catch (const binary::FormatError&) {
        // An object that does not fit its bytes leaves its slot empty.
    }
}

// Reference-device pixels in one page unit: at 96 dpi a point is 96 / 72 = 1.33 pixels and a
// millimetre 3.78.
double Player::unit_pixels(std::uint32_t unit, bool x) const {
    const double dpi = x ? m_dpi_x : m_dpi_y;
    switch (unit) {
    case 3: // point
        return dpi / 72;
    case 4: // inch
        return dpi;
    case 5: // document
        return dpi / 300;
    case 6: // millimetre
        return dpi / 25.4;
    default: // world, display, pixel
        return 1;
    }
}

Affine Player::page() const {
    return Affine::scaling(unit_pixels(m_state.page_unit, true) * m_state.page_scale,
                           unit_pixels(m_state.page_unit, false) * m_state.page_scale);
}

Affine Player::to_device() const {
    // The leftmost transform acts first: world units to page units, to reference pixels, to the
    // picture.
    return m_state.world * page() * m_placement;
}

double Player::device_scale() const {
    // The geometric mean of the two axis scales: scales of 2 and 8 give the square root of 16,
    // which is 4.
    return std::sqrt(std::abs(to_device().determinant()));
}

void Player::dispatch_state(const Record& r, binary::ByteReader& in) {
    const bool append = r.flags & 0x2000;
    const auto change = [&](const Affine& t) {
        // With the append flag the new transform acts after the current world, otherwise before
        // it.
        const Affine world = append ? m_state.world * t : t * m_state.world;
        // A product that cannot be inverted, as after a scale of 0, leaves the world unchanged.
        if (world.finite() && world.invertible()) m_state.world = world;
    };
    switch (r.type) {
    case kSave:
    case kBeginContainerNoParams:
        save(in.u32());
        break;
    case kRestore:
    case kEndContainer:
        restore(in.u32());
        break;
    case kBeginContainer: {
        const Rect dest = rect_f(in), source = rect_f(in);
        // Saved before the world changes and before the empty-source check, so that the matching
        // end record finds its state either way.
        save(in.u32());
        if (source.width == 0 || source.height == 0) break;
        // The source rectangle, in the unit the flags name, lands on the destination.
        const double unit =
            unit_pixels(r.flags & 0xFF, true) / unit_pixels(m_state.page_unit, true);
        // With both units equal, source (0, 0, 100, 50) and destination (10, 20, 200, 100) double
        // the size and then move it, so (100, 50) lands on (210, 120).
        const Affine t = Affine::translation(-source.x, -source.y) *
                         Affine::scaling(dest.width / source.width, dest.height / source.height) *
                         Affine::translation(dest.x, dest.y) * Affine::scaling(unit, unit);
        change(t);
        break;
    }
    case kSetWorldTransform: {
        const Affine t = matrix(in);
        if (t.finite() && t.invertible()) m_state.world = t;
        break;
    }
    case kResetWorldTransform:
        m_state.world = Affine();
        break;
    case kMultiplyWorldTransform:
        change(matrix(in));
        break;
    case kTranslateWorldTransform: {
        // Read into named variables because the evaluation order of function arguments is
        // unspecified, which could swap x and y.
        const double x = f32(in), y = f32(in);
        change(Affine::translation(x, y));
        break;
    }
    case kScaleWorldTransform: {
        const double x = f32(in), y = f32(in);
        change(Affine::scaling(x, y));
        break;
    }
    case kRotateWorldTransform:
        change(Affine::rotation(f32(in)));
        break;
    case kSetPageTransform: {
        const double scale = f32(in);
        if (scale > 0 && scale < 1e6) {
            m_state.page_unit = r.flags & 0xFF;
            m_state.page_scale = scale;
        }
        break;
    }
    case kResetClip:
        m_state.reset = true;
        m_state.clip.clear();
        m_surface.reset_clip();
        break;
    case kSetClipRect: {
        Path p;
        p.add_rect(rect_f(in).normalized());
        clip(r.flags >> 8 & 0xF, p);
        break;
    }
    case kSetClipPath:
        if (const Path* p = find<Path>(r.flags & 0xFF)) clip(r.flags >> 8 & 0xF, *p);
        break;
    case kSetClipRegion:
        if (const Region* region = find<Region>(r.flags & 0xFF))
            clip_region(r.flags >> 8 & 0xF, *region);
        break;
    case kOffsetClip: {
        const double x = f32(in), y = f32(in);
        const Affine to = to_device();
        // The difference of two mapped points drops the translation: with a scale of 2 and a shift
        // of 5, (0, 0) maps to (5, 5) and (10, 0) to (25, 5), so the clip moves by (20, 0).
        const Point o = to.map({0, 0}), d = to.map({x, y});
        for (ClipStep& step : m_state.clip)
            step.device = step.device.mapped(Affine::translation(d.x - o.x, d.y - o.y));
        apply_clip();
        break;
    }
    default:
        break;
    }
}

void Player::save(std::uint32_t index) {
    if (m_saved.size() >= kMaxSaved && !m_saved.count(index)) return;
    m_saved[index] = m_state;
}

// Restoring a state drops it and every state saved after it.
void Player::restore(std::uint32_t index) {
    const auto found = m_saved.find(index);
    if (found == m_saved.end()) return;
    m_state = found->second;
    // The map is ordered by index, so this erases the given index and every greater one. The state
    // is copied out first because the erase destroys it.
    m_saved.erase(found, m_saved.end());
    apply_clip();
}

// The combine modes: replace, intersect, union, xor, exclude, complement. Complement (the new
// area less the old) is not a surface operation; it is taken as the new area alone.
void Player::clip(std::uint32_t mode, const Path& world) {
    static constexpr paint::ClipOp ops[] = {paint::ClipOp::Replace,  paint::ClipOp::Intersect,
                                            paint::ClipOp::Unite,    paint::ClipOp::Xor,
                                            paint::ClipOp::Subtract, paint::ClipOp::Replace};
    // The mode comes from a four-bit field that can reach 15, past the end of the table.
    if (mode > 5) return;
    const paint::ClipOp op = ops[mode];
    // Mapped now, so later changes of the world or page transform do not move a clip already set.
    Path device = world.mapped(to_device());
    if (op == paint::ClipOp::Replace) {
        // Earlier steps no longer matter after a replacement, and dropping them keeps replays
        // short.
        m_state.clip.clear();
        m_state.reset = true;
    }
    m_state.clip.push_back({op, device});
    m_surface.clip(op, device);
}

// A region's steps are combined with the clip in the mode given, the first in that mode and
// the others in their own.
void Player::clip_region(std::uint32_t mode, const Region& region) {
    if (region.infinite) {
        if (mode == 0 || mode == 2) {
            m_state.reset = true;
            m_state.clip.clear();
            m_surface.reset_clip();
        }
        return;
    }
    for (std::size_t i = 0; i < region.steps.size(); ++i)
        clip(i == 0 ? mode : region.steps[i].mode, region.steps[i].path);
}

// Brings the surface's clip to this state's: from the whole surface, the steps in order.
void Player::apply_clip() {
    m_surface.reset_clip();
    for (const ClipStep& step : m_state.clip) m_surface.clip(step.op, step.device);
}

// Gives null both for an id outside the table and for a slot holding another type; callers skip
// the record then.
template <typename T> const T* Player::find(std::uint32_t id) const {
    if (id >= m_objects.size()) return nullptr;
    return std::get_if<T>(&m_objects[id]);
}

// The template's body is in this source file, so each type looked up from another one needs an
// instantiation here to link.
template const Path* Player::find<Path>(std::uint32_t) const;
template const Region* Player::find<Region>(std::uint32_t) const;
template const Image* Player::find<Image>(std::uint32_t) const;
template const Font* Player::find<Font>(std::uint32_t) const;
template const StringFormat* Player::find<StringFormat>(std::uint32_t) const;
template const Brush* Player::find<Brush>(std::uint32_t) const;

const Pen* Player::pen(std::uint32_t id) const {
    return find<Pen>(id);
}

} // namespace media::emf::plus
