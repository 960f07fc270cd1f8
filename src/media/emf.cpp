// Enhanced metafiles: checked by the record layer, drawn by our own player.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "media/decoders.hpp"
#include "media/emf_player.hpp"
#include "media/metafile.hpp"
#include "media/surface.hpp"

namespace media {
namespace {

constexpr double kScreenPixelsPerMm = 96 / 25.4;

struct Placement {
    paint::Affine reference_to_picture;
    std::int64_t width = 0, height = 0;
};

// A picture box on Windows shows an enhanced metafile at the size of its frame (hundredths
// of a millimetre) on a 96-dpi screen, the frame stretched onto that rectangle. The bounds
// (the reference device's pixels) would make a printer-made file many times too large, so
// they only stand in when a writer left the frame empty.
Placement place(const emf::Header& h) {
    const emf::RectL& f = h.frame;
    if (f.right > f.left && f.bottom > f.top) {
        const double mm_wide = (double(f.right) - f.left) / 100;
        const double mm_high = (double(f.bottom) - f.top) / 100;
        const std::int64_t width = std::llround(std::min(mm_wide * kScreenPixelsPerMm, 1e9));
        const std::int64_t height = std::llround(std::min(mm_high * kScreenPixelsPerMm, 1e9));
        const double ppmm_x = h.pixels_per_mm_x(), ppmm_y = h.pixels_per_mm_y();
        const paint::Affine t =
            paint::Affine::translation(-f.left / 100.0 * ppmm_x, -f.top / 100.0 * ppmm_y) *
            paint::Affine::scaling(width / (mm_wide * ppmm_x), height / (mm_high * ppmm_y));
        return {t, width, height};
    }
    const emf::RectL& b = h.bounds;
    return {paint::Affine::translation(-double(b.left), -double(b.top)),
            std::int64_t(b.right) - b.left + 1, std::int64_t(b.bottom) - b.top + 1};
}

} // namespace

namespace emf {

Picture play(const Metafile& metafile, int clip_width, int clip_height, MetafileText text) {
    const Placement at = place(metafile.header());
    // Only the kept region is ever allocated, so a large picture costs no more than a small
    // one; the side limit only turns away sizes no drawing has.
    if (at.width <= 0 || at.height <= 0 || at.width > emf::kMaxSide || at.height > emf::kMaxSide)
        fail();

    Picture picture;
    picture.width = int(at.width);
    picture.height = int(at.height);
    picture.stored_width = std::clamp(clip_width, 0, picture.width);
    picture.stored_height = std::clamp(clip_height, 0, picture.height);

    // With no region kept the records are still all played, so that a file broken anywhere
    // fails the same way.
    const std::unique_ptr<paint::Surface> surface =
        paint::make_surface(std::max(picture.stored_width, 1), std::max(picture.stored_height, 1));
    if (!surface) fail();
    Player(metafile, *surface, at.reference_to_picture, text == MetafileText::Draw).play();

    if (picture.empty()) return picture;
    const paint::Image drawn = surface->image();
    if (drawn.width != picture.stored_width || drawn.height != picture.stored_height) fail();
    picture.pixels.resize(drawn.pixels.size());
    std::memcpy(picture.pixels.data(), drawn.pixels.data(), drawn.pixels.size() * 4);
    return picture;
}

} // namespace emf

Picture decode_emf(std::string_view bytes, int clip_width, int clip_height, MetafileText text) {
    return emf::play(emf::Metafile(bytes), clip_width, clip_height, text);
}

} // namespace media
