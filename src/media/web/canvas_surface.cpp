// The page's drawing surface for the metafile player: a canvas drawn through the Canvas 2D API
// by the page script paint.js (soranika.paint, see src/app/web/bridge.js). Text uses the page's
// fonts: the family the player asks for where the browser has it, else the IPA P Gothic font
// that the page brings.
// PNG and JPEG streams inside bitmap records are decoded here with libpng and libjpeg-turbo,
// synchronously, as the player needs their pixels at once.
#include <emscripten.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "media/decoders.hpp"
#include "media/surface.hpp"
#include "text/utf8.hpp"

// Thin bridges: every body only hands its arguments to the page script.
// clang-format off
EM_JS(int, js_paint_create, (int w, int h), { return soranika.paint.create(w, h); });
EM_JS(void, js_paint_destroy, (int id), { soranika.paint.destroy(id); });
EM_JS(void, js_paint_fill,
      (int id, const double* path, int count, int winding, int kind, int r, int g, int b, int a,
       int hatch, const void* image, int w, int h),
      { soranika.paint.fill(id, path, count, winding, kind, r, g, b, a, hatch, image, w, h); });
EM_JS(void, js_paint_stroke,
      (int id, const double* path, int count, int r, int g, int b, int a, double width, int dash,
       int cap, int join),
      { soranika.paint.stroke(id, path, count, r, g, b, a, width, dash, cap, join); });
EM_JS(void, js_paint_clip, (int id, int op, const double* path, int count, int winding),
      { soranika.paint.clip(id, op, path, count, winding); });
EM_JS(void, js_paint_reset_clip, (int id), { soranika.paint.resetClip(id); });
EM_JS(int, js_paint_save_clip, (int id), { return soranika.paint.saveClip(id); });
EM_JS(void, js_paint_restore_clip, (int id, int handle), { soranika.paint.restoreClip(id, handle); });
EM_JS(void, js_paint_forget_clip, (int handle), { soranika.paint.forgetClip(handle); });
EM_JS(void, js_paint_image,
      (int id, const void* rgba, int w, int h, double sx, double sy, double sw, double sh,
       double m11, double m12, double m21, double m22, double dx, double dy, int smooth, int blend),
      {
          soranika.paint.image(id, rgba, w, h, sx, sy, sw, sh, m11, m12, m21, m22, dx, dy, smooth,
                              blend);
      });
EM_JS(void, js_paint_metrics, (int id, const char* font, double* out),
      { soranika.paint.metrics(id, UTF8ToString(font), out); });
EM_JS(double, js_paint_advance, (int id, const char* font, const char* text),
      { return soranika.paint.advance(id, UTF8ToString(font), UTF8ToString(text)); });
EM_JS(void, js_paint_text,
      (int id, const char* font, double m11, double m12, double m21, double m22, double dx,
       double dy, const double* clip, int clip_count, int bg, const char* bg_color, double x,
       double y, double w, double h, const char* color, const char16_t* text,
       const double* pieces, int piece_count, int underline, int strike_out, double size),
      {
          soranika.paint.text(id, UTF8ToString(font), m11, m12, m21, m22, dx, dy, clip,
                             clip_count, bg, UTF8ToString(bg_color), x, y, w, h,
                             UTF8ToString(color), text, pieces, piece_count, underline,
                             strike_out, size);
      });
EM_JS(void, js_paint_read, (int id, void* out), { soranika.paint.read(id, out); });
// clang-format on

namespace media::paint {
namespace {

// A path as the page script reads it: 0 move x y, 1 line x y, 2 cubic (three points), 3 close.
std::vector<double> commands(const Path& path) {
    std::vector<double> out;
    for (const Path::Element& e : path.elements()) {
        switch (e.kind) {
        case Path::Kind::Move:
        case Path::Kind::Line:
            out.insert(out.end(), {e.kind == Path::Kind::Move ? 0.0 : 1.0, e.p[0].x, e.p[0].y});
            break;
        case Path::Kind::Cubic:
            out.insert(out.end(),
                       {2.0, e.p[0].x, e.p[0].y, e.p[1].x, e.p[1].y, e.p[2].x, e.p[2].y});
            break;
        case Path::Kind::Close:
            out.push_back(3);
            break;
        }
    }
    return out;
}

// The box around every point of a path, control points too, grown by grow on each side.
Rect reach(const Path& path, double grow) {
    double left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
    for (const Path::Element& e : path.elements()) {
        const int points = e.kind == Path::Kind::Cubic ? 3 : e.kind == Path::Kind::Close ? 0 : 1;
        for (int i = 0; i < points; ++i) {
            left = std::min(left, e.p[i].x), right = std::max(right, e.p[i].x);
            top = std::min(top, e.p[i].y), bottom = std::max(bottom, e.p[i].y);
        }
    }
    return Rect::from_corners({left - grow, top - grow}, {right + grow, bottom + grow});
}

// Where a text run may leave ink, in device pixels: its cell (the background) and around each
// piece's pen position room for its glyphs, four ems a UTF-16 unit to the right and two ems
// every other way, more than any glyph of a text font reaches.
Rect reach(const TextRun& run) {
    const double em = std::max({run.cell.height, double(run.font.pixel_size), 1.0});
    double left = run.cell.x, top = run.cell.y;
    double right = run.cell.x + run.cell.width, bottom = run.cell.y + run.cell.height;
    for (const TextRun::Piece& piece : run.pieces) {
        left = std::min(left, piece.at.x - 2 * em);
        top = std::min(top, piece.at.y - 2 * em);
        right = std::max(right, piece.at.x + (2 + 4 * double(piece.text.size())) * em);
        bottom = std::max(bottom, piece.at.y + 2 * em);
    }
    return run.placement.map_bounds(Rect::from_corners({left, top}, {right, bottom}));
}

std::vector<unsigned char> rgba(const Image& image) {
    std::vector<unsigned char> out(image.pixels.size() * 4);
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        const std::uint32_t p = image.pixels[i];
        out[4 * i] = (p >> 16) & 0xFF;
        out[4 * i + 1] = (p >> 8) & 0xFF;
        out[4 * i + 2] = p & 0xFF;
        out[4 * i + 3] = p >> 24;
    }
    return out;
}

std::string css(Color c) {
    return "rgba(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) +
           "," + std::to_string(c.a / 255.0) + ")";
}

// UTF-16 to UTF-8 for the page, which takes C strings: a NUL is dropped rather than ending the
// text early.
std::string utf8(std::u16string_view text) {
    std::string out = text::from_utf16(text);
    std::erase(out, '\0');
    return out;
}

// A CSS font. Family names are quoted with their quotes and backslashes escaped, so a face
// name from a file stays a name. Japanese faces fall back on the page's slices of IPA P Gothic,
// Latin ones on the browser's sans-serif first, as the desktop's font matching does.
std::string css(const FontRequest& f) {
    std::string family;
    for (char c : utf8(f.family)) {
        if (c == '"' || c == '\\') family.push_back('\\');
        if (c != '\n' && c != '\r') family.push_back(c);
    }
    const bool ipa = f.family.starts_with(u"IPA");
    return std::string(f.italic ? "italic " : "") + std::to_string(f.weight) + " " +
           std::to_string(std::max(f.pixel_size, 1)) + "px \"" + family + "\", " +
           (ipa ? "SoranikaPGothic, sans-serif" : "sans-serif, SoranikaPGothic");
}

class CanvasSurface final : public Surface {
public:
    CanvasSurface(int width, int height)
        : m_id(js_paint_create(width, height)), m_width(width), m_height(height) {}
    ~CanvasSurface() override {
        if (m_id) js_paint_destroy(m_id);
    }
    bool valid() const { return m_id != 0; }

    int width() const override { return m_width; }
    int height() const override { return m_height; }

    // Drawings wholly beside the picture are left out before they cross to the page: a picture
    // box shows the top-left part of a large picture, and the page's drawing calls cost far
    // more than these tests. A box with NaN in it is drawn, as before.
    bool beside(const Rect& box) const {
        return box.x > m_width || box.y > m_height || box.x + box.width < 0 ||
               box.y + box.height < 0;
    }

    void fill(const Path& device, const Brush& brush) override {
        if (beside(reach(device, 1))) return;
        const std::vector<double> p = commands(device);
        const Color c = brush.color;
        std::vector<unsigned char> pattern;
        int kind = 0, w = 0, h = 0;
        if (brush.kind == Brush::Kind::Hatch) kind = 1;
        if (brush.kind == Brush::Kind::Pattern && brush.pattern && !brush.pattern->null()) {
            kind = 2;
            pattern = rgba(*brush.pattern);
            w = brush.pattern->width, h = brush.pattern->height;
        }
        js_paint_fill(m_id, p.data(), int(p.size()), device.fill_rule == FillRule::Winding, kind,
                      c.r, c.g, c.b, c.a, brush.hatch, pattern.data(), w, h);
    }

    void stroke(const Path& device, const Pen& pen) override {
        // Mitred corners reach out at most ten half widths.
        if (beside(reach(device, 5 * std::max(pen.width, 1.0) + 2))) return;
        const std::vector<double> p = commands(device);
        const Color c = pen.color;
        js_paint_stroke(m_id, p.data(), int(p.size()), c.r, c.g, c.b, c.a, pen.width, int(pen.dash),
                        int(pen.cap), int(pen.join));
    }

    void clip(ClipOp op, const Path& device) override {
        const std::vector<double> p = commands(device);
        js_paint_clip(m_id, int(op), p.data(), int(p.size()),
                      device.fill_rule == FillRule::Winding);
    }

    void reset_clip() override { js_paint_reset_clip(m_id); }
    // The page keeps the clip (and its mask, once made) under a handle while the player holds it.
    std::shared_ptr<const void> save_clip() override {
        return std::shared_ptr<const int>(new int(js_paint_save_clip(m_id)), [](const int* handle) {
            js_paint_forget_clip(*handle);
            delete handle;
        });
    }
    void restore_clip(const std::shared_ptr<const void>& saved) override {
        if (saved) js_paint_restore_clip(m_id, *static_cast<const int*>(saved.get()));
    }

    void draw_image(const Image& image, const Rect& source, const Affine& t, bool smooth,
                    Blend blend) override {
        const Rect placed = t.map_bounds({0, 0, source.width, source.height});
        if (beside({placed.x - 1, placed.y - 1, placed.width + 2, placed.height + 2})) return;
        const std::vector<unsigned char> bytes = rgba(image);
        js_paint_image(m_id, bytes.data(), image.width, image.height, source.x, source.y,
                       source.width, source.height, t.m11, t.m12, t.m21, t.m22, t.dx, t.dy, smooth,
                       int(blend));
    }

    // Browsers round a font's ascent and descent to whole pixels, each its own way; measured on
    // a large size and scaled down they keep the fraction that the desktop's font engine has.
    FontMetrics metrics(const FontRequest& font) override {
        constexpr int kMeasured = 1000;
        FontRequest large = font;
        large.pixel_size = kMeasured;
        double out[3] = {0, 0, 0};
        js_paint_metrics(m_id, css(large).c_str(), out);
        const double scale = double(std::max(font.pixel_size, 1)) / kMeasured;
        return {out[0] * scale, out[1] * scale, out[2] * scale};
    }

    double advance(const FontRequest& font, std::u16string_view text) override {
        return js_paint_advance(m_id, css(font).c_str(), utf8(text).c_str());
    }

    // The whole run crosses to the page in one call: its pieces' text one after another, and
    // for each its pen position and where its text lies. A NUL is dropped rather than ending
    // the text early, as in utf8().
    void draw_text(const TextRun& run) override {
        if (beside(reach(run))) return;
        const std::vector<double> clip = run.clip ? commands(*run.clip) : std::vector<double>();
        std::u16string text;
        std::vector<double> pieces;
        pieces.reserve(4 * run.pieces.size());
        for (const TextRun::Piece& piece : run.pieces) {
            const std::size_t first = text.size();
            for (char16_t c : piece.text)
                if (c != u'\0') text.push_back(c);
            pieces.insert(pieces.end(),
                          {piece.at.x, piece.at.y, double(first), double(text.size() - first)});
        }
        const Affine& t = run.placement;
        const Rect& bg = run.cell;
        js_paint_text(m_id, css(run.font).c_str(), t.m11, t.m12, t.m21, t.m22, t.dx, t.dy,
                      clip.data(), int(clip.size()), run.background.has_value(),
                      css(run.background.value_or(Color{})).c_str(), bg.x, bg.y, bg.width,
                      bg.height, css(run.color).c_str(), text.data(), pieces.data(),
                      int(run.pieces.size()), run.font.underline, run.font.strike_out,
                      run.font.pixel_size);
    }

    // JPEG streams go to the program's own decoder; PNG inside a bitmap record is left out.
    Image decode_compressed(std::span<const unsigned char> bytes) override {
        if (bytes.size() >= 8 && png_sig_cmp(bytes.data(), 0, 8) == 0) return decode_png(bytes);
        try {
            const std::string_view data(reinterpret_cast<const char*>(bytes.data()), bytes.size());
            const Picture p = decode_jpeg(data, 1 << 15, 1 << 15);
            Image image(p.stored_width, p.stored_height);
            image.pixels = p.pixels;
            return image;
        } catch (const DecodeError&) {
            return {};
        }
    }

    Image image() override {
        Image out(m_width, m_height);
        js_paint_read(m_id, out.pixels.data());
        return out;
    }

private:
    // libpng's simplified reader, to straight ARGB; a null image for a broken stream or one
    // larger than a metafile could show.
    static Image decode_png(std::span<const unsigned char> bytes) {
        png_image png{};
        png.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) return {};
        constexpr std::uint64_t kMaxPixels = 64ull * 1024 * 1024;
        if (png.width == 0 || png.height == 0 ||
            std::uint64_t(png.width) * png.height > kMaxPixels) {
            png_image_free(&png);
            return {};
        }
        png.format = PNG_FORMAT_BGRA; // in memory: the bytes of little-endian 0xAARRGGBB
        Image image(int(png.width), int(png.height));
        if (!png_image_finish_read(&png, nullptr, image.pixels.data(), 0, nullptr)) {
            png_image_free(&png);
            return {};
        }
        return image;
    }

    int m_id;
    int m_width, m_height;
};

} // namespace

std::unique_ptr<Surface> make_surface(int width, int height) {
    auto surface = std::make_unique<CanvasSurface>(width, height);
    if (!surface->valid()) return nullptr;
    return surface;
}

} // namespace media::paint
