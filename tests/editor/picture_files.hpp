/*
 * Builds sample pictures as 32-bit ARGB pixels and encodes them in memory, so a test can hand the
 * result straight to the code that reads files. The generators return Pixels, and each encoder
 * returns the whole file as the bytes of a std::string. GIF and HEIC are written through callbacks
 * that append to that string, while PNG and WebP come back from their library as one block. The
 * functions share no state and can be called in any order. The PNG and WebP encoders view the
 * 0xAARRGGBB words as B, G, R, A bytes, which holds on a little-endian machine.
 */
#pragma once
// Small pictures for the editor's tests, written by the same libraries that read them on the
// desktop (libpng, giflib, libwebp, libheif with its HEVC encoder): a photo-like gradient with
// many colours, a drawing with few, either with a transparent part.
#include <cstdlib>
#include <cstring>
#include <map>
#include <stdexcept>
#include <string>

#include <gif_lib.h>
#include <libheif/heif.h>
#include <png.h>
#include <webp/encode.h>

#include "editor/pictures.hpp"

namespace soranika_test::picture_files {

using editor::pictures::Pixels;

// Smooth, with more colours than a palette holds (a photo, for the choice of JPEG).
inline Pixels gradient(int width, int height) {
    Pixels p{width, height, std::vector<std::uint32_t>(std::size_t(width) * height)};
    // Red grows with x, green with y and blue along the diagonal, from 0xFF000000 at the top left
    // to 0xFFFFFFFF at the bottom right. The max(1, ...) keeps a picture one pixel wide or high
    // from dividing by zero.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            p.argb[std::size_t(y) * width + x] =
                0xFF000000u | std::uint32_t(x * 255 / std::max(1, width - 1)) << 16 |
                std::uint32_t(y * 255 / std::max(1, height - 1)) << 8 |
                std::uint32_t((x + y) * 255 / std::max(1, width + height - 2));
    return p;
}

// Red, green and blue stripes (a drawing); the left quarter transparent when asked.
inline Pixels stripes(int width, int height, bool transparent_left = false) {
    const std::uint32_t colours[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF};
    Pixels p{width, height, std::vector<std::uint32_t>(std::size_t(width) * height)};
    // Each stripe is four rows high: rows 0 to 3 are red, 4 to 7 green, 8 to 11 blue, and row 12
    // is red again. The quarter is rounded down, so a width of 40 makes columns 0 to 9
    // transparent.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            p.argb[std::size_t(y) * width + x] =
                transparent_left && x < width / 4 ? 0x00000000u : colours[(y / 4) % 3];
    return p;
}

inline std::string png_file(const Pixels& p) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(p.width);
    image.height = png_uint_32(p.height);
    image.format = PNG_FORMAT_BGRA;
    png_alloc_size_t size = 0;
    // With no buffer, libpng only reports in size how many bytes are needed; the second call
    // writes them. A row stride of 0 lets libpng work it out from the width.
    png_image_write_to_memory(&image, nullptr, &size, 0, p.argb.data(), 0, nullptr);
    std::string out(size, '\0');
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, p.argb.data(), 0, nullptr))
        throw std::runtime_error("png");
    // The second call sets size to the bytes really written, so the string is cut to match.
    out.resize(size);
    return out;
}

namespace detail {
// giflib takes a return value smaller than n as a failed write. The string is the one given to
// EGifOpen as user data.
inline int write_gif(GifFileType* gif, const GifByteType* bytes, int n) {
    static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(bytes), n);
    return n;
}
} // namespace detail

// At most 255 colours; index 255 is the transparent colour where a pixel is transparent.
inline std::string gif_file(const Pixels& p, bool interlace = false) {
    std::map<std::uint32_t, int> index;
    ColorMapObject* map = GifMakeMapObject(256, nullptr);
    std::memset(map->Colors, 0, 256 * sizeof(GifColorType));
    std::vector<GifPixelType> indices;
    bool transparent = false;
    for (const std::uint32_t c : p.argb) {
        if (c >> 24 == 0) {
            indices.push_back(255);
            transparent = true;
            continue;
        }
        // The size is taken before the insertion, so colours are numbered 0, 1, 2 in order of
        // first appearance, and a colour seen before keeps its number.
        const auto [it, added] = index.emplace(c, int(index.size()));
        if (added)
            map->Colors[it->second] = {GifByteType(c >> 16), GifByteType(c >> 8), GifByteType(c)};
        indices.push_back(GifPixelType(it->second));
    }
    std::string out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, detail::write_gif, &error);
    // Transparency needs the GIF89a version, which has to be chosen before the screen description
    // is written.
    EGifSetGifVersion(gif, true);
    EGifPutScreenDesc(gif, p.width, p.height, 8, 0, map);
    if (transparent) {
        // A graphics control block applies to the image that follows it, so it must be written
        // before the image description.
        GraphicsControlBlock control{0, false, 0, 255};
        GifByteType block[4];
        EGifGCBToExtension(&control, block);
        EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, block);
    }
    EGifPutImageDesc(gif, 0, 0, p.width, p.height, interlace, nullptr);
    // giflib writes lines in the order given, so the interlaced order is made here. With 20 rows
    // the passes write rows 0, 8, 16, then 4, 12, then 2, 6, 10, 14, 18, then the odd ones.
    const int starts[] = {0, 4, 2, 1}, steps[] = {8, 8, 4, 2};
    for (int pass = 0; pass < (interlace ? 4 : 1); ++pass)
        for (int y = interlace ? starts[pass] : 0; y < p.height; y += interlace ? steps[pass] : 1)
            EGifPutLine(gif, &indices[std::size_t(y) * p.width], p.width);
    // Closing still writes the end of the file through the callback, so out must be alive here.
    // giflib made its own copy of the colour map, so ours is freed separately.
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    return out;
}

inline std::string webp_file(const Pixels& p, bool lossless) {
    std::uint8_t* out = nullptr;
    const auto* in = reinterpret_cast<const std::uint8_t*>(p.argb.data());
    const std::size_t size = lossless
                                 ? WebPEncodeLosslessBGRA(in, p.width, p.height, p.width * 4, &out)
                                 : WebPEncodeBGRA(in, p.width, p.height, p.width * 4, 90, &out);
    std::string bytes(reinterpret_cast<const char*>(out), size);
    // libwebp allocated the buffer, so it is copied into the string first and then released with
    // libwebp's own function.
    WebPFree(out);
    return bytes;
}

namespace detail {
inline heif_error append_heif(heif_context*, const void* data, size_t size, void* out) {
    static_cast<std::string*>(out)->append(static_cast<const char*>(data), size);
    return heif_error{heif_error_Ok, heif_suberror_Unspecified, ""};
}
} // namespace detail

// Empty where this machine's libheif has no HEVC encoder.
inline std::string heic_file(const Pixels& p) {
    heif_init(nullptr);
    heif_context* context = heif_context_alloc();
    heif_encoder* encoder = nullptr;
    if (heif_context_get_encoder_for_format(context, heif_compression_HEVC, &encoder).code) {
        heif_context_free(context);
        return {};
    }
    heif_image* image = nullptr;
    heif_image_create(p.width, p.height, heif_colorspace_RGB, heif_chroma_interleaved_RGBA, &image);
    heif_image_add_plane(image, heif_channel_interleaved, p.width, p.height, 8);
    int stride = 0;
    std::uint8_t* plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const std::uint32_t c = p.argb[std::size_t(y) * p.width + x];
            // libheif may pad its rows, so a row starts at y * stride and not at y * width * 4.
            // The plane holds R, G, B, A bytes, hence the channel by channel copy.
            std::uint8_t* out = plane + std::size_t(y) * stride + std::size_t(x) * 4;
            out[0] = std::uint8_t(c >> 16), out[1] = std::uint8_t(c >> 8), out[2] = std::uint8_t(c);
            out[3] = std::uint8_t(c >> 24);
        }
    heif_encoder_set_lossy_quality(encoder, 90);
    heif_context_encode_image(context, image, encoder, nullptr, nullptr);
    heif_encoder_release(encoder);
    heif_image_release(image);
    std::string out;
    // The 1 is the version of the writer interface; &out reaches the callback as its last
    // argument.
    heif_writer writer{1, detail::append_heif};
    heif_context_write(context, &writer, &out);
    heif_context_free(context);
    return out;
}

} // namespace soranika_test::picture_files
