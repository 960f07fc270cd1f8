#pragma once
// What the metafile player draws on. Every coordinate is a pixel of the surface's image
// (device pixels); the player has mapped logical units already. A surface keeps one clip region
// that limits everything drawn; text comes with its own placement, as it stays upright whatever
// the map mode does to the axes. Implemented with QPainter for the desktop (qt/qt_surface.cpp)
// and with a canvas for the page (web/canvas_surface.cpp).
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "media/paint.hpp"

namespace media::paint {

enum class ClipOp { Intersect, Unite, Xor, Subtract, Replace };

// One call of a text record: pieces of text at their pen positions in run coordinates (the
// baseline at y = 0 of the first), mapped to the device by placement.
struct TextRun {
    FontRequest font;
    Affine placement;
    std::optional<Path> clip;        // device pixels, on top of the surface's clip
    Rect cell;                       // run coordinates: the line's advance by its height
    std::optional<Color> background; // filled over the cell first
    Color color;
    struct Piece {
        Point at;
        std::u16string text;
    };
    std::vector<Piece> pieces;
};

class Surface {
public:
    virtual ~Surface() = default;
    virtual int width() const = 0;
    virtual int height() const = 0;

    virtual void fill(const Path& device, const Brush& brush) = 0;
    virtual void stroke(const Path& device, const Pen& pen) = 0;

    // The clip starts as the whole surface; reset_clip() returns to that.
    virtual void clip(ClipOp op, const Path& device) = 0;
    virtual void reset_clip() = 0;
    // The clip as it is now, for restore_clip to bring back after other changes at no more
    // cost than a copy; null where the surface would rather be given the steps again.
    virtual std::shared_ptr<const void> save_clip() { return nullptr; }
    virtual void restore_clip(const std::shared_ptr<const void>& /*saved*/) {}

    // Draws the source part of image so that its top-left pixel lands where to_device maps
    // (0, 0); one source pixel is one unit before mapping.
    virtual void draw_image(const Image& image, const Rect& source, const Affine& to_device,
                            bool smooth, Blend blend) = 0;

    virtual FontMetrics metrics(const FontRequest& font) = 0;
    virtual double advance(const FontRequest& font, std::u16string_view text) = 0;
    virtual void draw_text(const TextRun& run) = 0;

    // A PNG or JPEG stream embedded in a bitmap record; a null image when the surface has no
    // decoder for it.
    virtual Image decode_compressed(std::span<const unsigned char> bytes) = 0;

    // What has been drawn.
    virtual Image image() = 0;
};

// A transparent surface of this platform; null when so many pixels cannot be had.
std::unique_ptr<Surface> make_surface(int width, int height);

} // namespace media::paint
