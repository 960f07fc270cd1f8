// The page's picture codecs: the browser itself decodes PNG, GIF and WebP (and HEIC where it
// can, as Safari does) and writes JPEG, through editor.js, so that no image library is added to
// the page's program for the editor. Each call waits for the browser while the page runs on;
// the result waits in editor.js until it is copied into memory made here.
#include <emscripten.h>

#include "editor/picture_codec.hpp"

// clang-format off
// The picture's width and height, or 0 with the browser's reason kept for js_reason.
EM_ASYNC_JS(int, js_decode_picture, (const char* bytes, int length, const char* type, int* height),
            {
                const size = await soranika.editor.decodePicture(
                    HEAPU8.slice(bytes, bytes + length), UTF8ToString(type));
                HEAP32[height >> 2] = size.height;
                return size.width;
            });
// The JPEG's length in bytes, or 0.
EM_ASYNC_JS(int, js_encode_jpeg, (const void* argb, int width, int height),
            {
                return await soranika.editor.encodeJpeg(
                    HEAPU8.slice(argb, argb + width * height * 4), width, height);
            });
EM_JS(void, js_take_result, (void* out, int size),
      { HEAPU8.set(soranika.editor.takeResult().subarray(0, size), out); });
EM_JS(int, js_reason, (char* out, int room),
      {
          const reason = soranika.editor.takeResult() || '';
          stringToUTF8(reason, out, room);
          return lengthBytesUTF8(reason);
      });
// clang-format on

namespace editor::pictures {

namespace {

const char* mime_type(Format format) {
    switch (format) {
    case Format::Png:
        return "image/png";
    case Format::Gif:
        return "image/gif";
    case Format::Webp:
        return "image/webp";
    case Format::Heic:
        return "image/heic";
    default:
        return "application/octet-stream";
    }
}

std::string reason() {
    std::string out(512, '\0');
    out.resize(std::size_t(std::min(js_reason(out.data(), int(out.size())), 511)));
    return out;
}

} // namespace

Pixels decode_other(const Header& header, std::string_view bytes) {
    int height = 0;
    const int width =
        js_decode_picture(bytes.data(), int(bytes.size()), mime_type(header.format), &height);
    if (width <= 0 || height <= 0) {
        const std::string why = reason();
        if (header.format == Format::Heic)
            throw PictureError("この ブラウザーは HEIC の えを よめません。JPEG に して "
                               "えらんでください");
        throw PictureError(std::string(format_name(header.format)) +
                           " の ファイルが こわれています（" + why + "）");
    }
    if (std::int64_t(width) * height > kMaxPixels)
        throw PictureError(too_large_message({header.format, width, height}));
    Pixels pixels{width, height, std::vector<std::uint32_t>(std::size_t(width) * height)};
    js_take_result(pixels.argb.data(), int(pixels.argb.size() * 4));
    return pixels;
}

std::string encode_jpeg(const Pixels& pixels) {
    const int size = js_encode_jpeg(pixels.argb.data(), pixels.width, pixels.height);
    if (size <= 0) throw PictureError("JPEG を つくれませんでした（" + reason() + "）");
    std::string out(std::size_t(size), '\0');
    js_take_result(out.data(), size);
    return out;
}

} // namespace editor::pictures
