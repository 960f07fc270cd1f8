#pragma once
// The EMF+ player: replays the EMF+ records of an EMF's comments onto the same surface as the
// EMF player, keeping their own state (object table, world and page transforms, clip, saved
// states and containers). World units map through the page transform to the reference
// device's pixels, and through the EMF's placement onto the picture. A record that does not
// fit its bytes, or names an object the table lacks, is skipped, as Windows skips it.
#include <map>
#include <optional>
#include <vector>

#include "media/emf_plus_records.hpp"
#include "media/surface.hpp"

namespace media::emf::plus {

// Whether a file's EMF+ records are to be drawn instead of its EMF ones: every comment is
// looked at before playing. True for a file whose EMF records draw nothing, and for a dual
// file whose EMF+ records draw and are all of kinds this player draws. A file with an EMF+
// header but no EMF+ drawing (some writers add one to plain EMF) draws with its EMF records.
bool prefer_emf_plus(const std::vector<emf::Record>& records);

class Player {
public:
    Player(paint::Surface& surface, const Affine& placement, bool draw_text);

    // Plays the EMF+ records of a comment.
    void comment(const emf::Record& comment);
    // Whether EMF records are to be drawn now: before the EMF+ header, and after a GetDC record
    // until the next EMF+ record.
    bool emf_drawing() const { return !m_started || m_get_dc; }
    // True once, when EMF+ drawing resumes after EMF records have drawn (and may have changed
    // the surface's clip).
    bool take_resumed() {
        const bool r = m_resumed;
        m_resumed = false;
        return r;
    }

private:
    struct ClipStep {
        paint::ClipOp op;
        Path device;
    };
    struct State {
        Affine world;
        std::uint32_t page_unit = 2;
        double page_scale = 1;
        bool reset = false; // the clip starts from the whole surface, then the steps
        std::vector<ClipStep> clip;
    };

    void dispatch(const Record& r);
    void dispatch_state(const Record& r, binary::ByteReader& in);
    void dispatch_shape(const Record& r, binary::ByteReader& in);
    void dispatch_image_text(const Record& r, binary::ByteReader& in);
    void object(const Record& r);

    double unit_pixels(std::uint32_t unit, bool x) const;
    Affine page() const;
    Affine to_device() const;
    double device_scale() const;

    const Brush* brush(const Record& r, binary::ByteReader& in);
    const Pen* pen(std::uint32_t id) const;
    template <typename T> const T* find(std::uint32_t id) const;

    void fill(const Path& world, const Brush& brush, paint::FillRule rule);
    void stroke(const Path& world, const Pen& pen);
    void clip(std::uint32_t mode, const Path& world);
    void clip_region(std::uint32_t mode, const Region& region);
    void apply_clip();
    void draw_string(const Record& r, binary::ByteReader& in);
    void draw_driver_string(const Record& r, binary::ByteReader& in);
    void draw_image(const Image& image, const Rect& source, const Affine& source_to_world);
    paint::FontRequest font_request(const Font& font, double& device_em) const;
    void save(std::uint32_t index);
    void restore(std::uint32_t index);

    paint::Surface& m_surface;
    Affine m_placement;
    bool m_draw_text;
    bool m_started = false, m_get_dc = false, m_resumed = false;
    double m_dpi_x = 96, m_dpi_y = 96;
    State m_state;
    std::map<std::uint32_t, State> m_saved;
    std::vector<Object> m_objects;
    // An object sent in parts: its id, kind, the size it will have, the bytes so far.
    struct Partial {
        std::uint16_t id = 0xFFFF, kind = 0;
        std::uint32_t total = 0;
        std::string bytes;
    } m_partial;
};

} // namespace media::emf::plus
