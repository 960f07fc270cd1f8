// The desktop's picture codecs: libpng, giflib, libwebp and libheif read the formats the
// program cannot show; libjpeg-turbo writes the JPEG files.
#include "editor/picture_codec.hpp"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <gif_lib.h>
#include <jpeglib.h>
#include <libheif/heif.h>
#include <png.h>
#include <webp/decode.h>

namespace editor::pictures {

namespace {

// Returns the error instead of throwing it, so that the `throw` stands at the caller and visibly
// ends that path.
PictureError broken(Format format, const std::string& detail) {
    return PictureError(std::string(format_name(format)) + " の ファイルが こわれています（" +
                        detail + "）");
}

// Called before the pixels are allocated, so a huge size in a header costs no memory. The product
// is taken in 64 bits: 65535 x 65535 is 4294836225, which a 32-bit int cannot hold. The sides are
// capped at 1 << 30 only to fit the message's int fields.
void check_size(Format format, std::int64_t width, std::int64_t height) {
    if (width <= 0 || height <= 0 || width * height > kMaxPixels)
        throw PictureError(too_large_message({format, int(std::min<std::int64_t>(width, 1 << 30)),
                                              int(std::min<std::int64_t>(height, 1 << 30))}));
}

// Rows lie one after another without padding, so pixel (x, y) is at y * width + x. Every decoder
// here relies on that layout.
Pixels blank(int width, int height, std::uint32_t colour) {
    return {width, height, std::vector<std::uint32_t>(std::size_t(width) * height, colour)};
}

// Uses libpng's two-step reading: the first call takes in the header, which gives the size to
// check, and the second writes the pixels in the format set between them.
Pixels decode_png(std::string_view bytes) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
        throw broken(Format::Png, image.message);
    // Frees libpng's state when check_size or a later step throws.
    const std::unique_ptr<png_image, void (*)(png_imagep)> guard(&image, png_image_free);
    check_size(Format::Png, image.width, image.height);
    image.format = PNG_FORMAT_BGRA; // in memory B, G, R, A: 0xAARRGGBB on this machine
    Pixels pixels = blank(int(image.width), int(image.height), 0);
    // A row stride of 0 means tightly packed rows, matching blank. No background is needed because
    // the chosen format keeps alpha.
    if (!png_image_finish_read(&image, nullptr, pixels.argb.data(), 0, nullptr))
        throw broken(Format::Png, image.message);
    return pixels;
}

// The reading position in a GIF held in memory. It must outlive the giflib handle, which keeps a
// pointer to it as UserData.
struct GifSource {
    std::string_view bytes;
    std::size_t at = 0;
};

// Gives giflib at most what is left, so `at` never passes the end. A truncated file yields a short
// count, which giflib reports as an error.
int read_gif(GifFileType* gif, GifByteType* out, int wanted) {
    auto* source = static_cast<GifSource*>(gif->UserData);
    const std::size_t n = std::min(std::size_t(wanted), source->bytes.size() - source->at);
    std::memcpy(out, source->bytes.data() + source->at, n);
    source->at += n;
    return int(n);
}

// The first frame, on a transparent screen of the file's size.
Pixels decode_gif(std::string_view bytes) {
    GifSource source{bytes};
    int error = 0;
    GifFileType* opened = DGifOpen(&source, read_gif, &error);
    if (!opened) throw broken(Format::Gif, GifErrorString(error));
    // DGifCloseFile wants a second argument for its error code, so it cannot serve as the deleter
    // directly.
    const auto close = [](GifFileType* g) {
        int ignored;
        DGifCloseFile(g, &ignored);
    };
    const std::unique_ptr<GifFileType, decltype(close)> gif(opened, close);
    const auto fail = [&] { return broken(Format::Gif, GifErrorString(gif->Error)); };
    check_size(Format::Gif, gif->SWidth, gif->SHeight);
    // Alpha 0 over white: what the frame does not cover stays transparent, and appears white once
    // encode_jpeg drops the alpha.
    Pixels pixels = blank(gif->SWidth, gif->SHeight, 0x00FFFFFF);
    // Palette indices run from 0 to 255, so -1 matches no pixel until a graphics control extension
    // names a transparent index.
    int transparent = -1;
    // Walks the records up to the first image and returns from inside the loop. Extensions on the
    // way matter, because the transparent index comes ahead of its frame.
    for (;;) {
        GifRecordType type;
        if (DGifGetRecordType(gif.get(), &type) == GIF_ERROR) throw fail();
        if (type == TERMINATE_RECORD_TYPE) throw broken(Format::Gif, "えが ありません");
        if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(gif.get(), &code, &block) == GIF_ERROR) throw fail();
            // The first byte of a block is its length and the data follows it; a graphics control
            // block needs 4 data bytes.
            if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4) {
                GraphicsControlBlock control;
                DGifExtensionToGCB(block[0], block + 1, &control);
                transparent = control.TransparentColor;
            }
            // The remaining sub-blocks must be read through to the null that ends them, or the
            // next record type would be read from the middle of the extension.
            while (block)
                if (DGifGetExtensionNext(gif.get(), &block) == GIF_ERROR) throw fail();
            continue;
        }
        if (type != IMAGE_DESC_RECORD_TYPE) continue;
        if (DGifGetImageDesc(gif.get()) == GIF_ERROR) throw fail();
        const GifImageDesc& frame = gif->Image;
        // A frame's own colour table takes precedence over the table shared by the whole file.
        const ColorMapObject* map = frame.ColorMap ? frame.ColorMap : gif->SColorMap;
        if (!map || frame.Width <= 0 || frame.Height <= 0)
            throw broken(Format::Gif, "いろの ひょうが ありません");
        std::vector<GifPixelType> line(std::size_t(frame.Width));
        // An interlaced frame comes in four passes over its rows.
        const int starts[] = {0, 4, 2, 1}, steps[] = {8, 8, 4, 2};
        std::vector<int> order;
        // Lists the rows in the order the file stores them. For an interlaced frame 10 rows high
        // that is 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9; otherwise it is simply 0 to 9.
        for (int pass = 0; pass < (frame.Interlace ? 4 : 1); ++pass)
            for (int y = frame.Interlace ? starts[pass] : 0; y < frame.Height;
                 y += frame.Interlace ? steps[pass] : 1)
                order.push_back(y);
        for (const int y : order) {
            // A line is decoded even when its row lies off the screen, because the compressed data
            // can only be read in sequence.
            if (DGifGetLine(gif.get(), line.data(), frame.Width) == GIF_ERROR) throw fail();
            const int row = frame.Top + y;
            if (row < 0 || row >= pixels.height) continue;
            for (int x = 0; x < frame.Width; ++x) {
                const int column = frame.Left + x;
                if (column < 0 || column >= pixels.width || line[std::size_t(x)] == transparent)
                    continue;
                // An index beyond the colour table becomes opaque black instead of reading past
                // the table.
                const int index = line[std::size_t(x)];
                const GifColorType c =
                    index < map->ColorCount ? map->Colors[index] : GifColorType{0, 0, 0};
                pixels.argb[std::size_t(row) * pixels.width + column] =
                    0xFF000000u | std::uint32_t(c.Red) << 16 | std::uint32_t(c.Green) << 8 | c.Blue;
            }
        }
        return pixels;
    }
}

// The header is examined first, so that an animation gets its own message: the simple decoding
// call below handles still pictures only.
Pixels decode_webp(std::string_view bytes) {
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    WebPBitstreamFeatures features;
    if (WebPGetFeatures(data, bytes.size(), &features) != VP8_STATUS_OK)
        throw broken(Format::Webp, "あたまの ぶぶんが よめません");
    if (features.has_animation)
        throw PictureError("うごく WebP は よめません。うごかない え（PNG か JPEG）に して "
                           "えらんでください");
    check_size(Format::Webp, features.width, features.height);
    Pixels pixels = blank(features.width, features.height, 0);
    // The stride counts bytes, 4 to a pixel: a picture 100 wide has rows of 400. The B, G, R, A
    // bytes form 0xAARRGGBB under the same byte order as in decode_png.
    const int stride = pixels.width * 4;
    if (!WebPDecodeBGRAInto(data, bytes.size(), reinterpret_cast<std::uint8_t*>(pixels.argb.data()),
                            pixels.argb.size() * 4, stride))
        throw broken(Format::Webp, "えの データが よめません");
    return pixels;
}

Pixels decode_heic(std::string_view bytes) {
    // A function-local static, so heif_init runs once, on the first HEIC picture. The comma
    // expression makes the value true whatever heif_init returns.
    static const bool initialised = (heif_init(nullptr), true);
    (void)initialised;
    // libheif may be installed without an HEVC decoder. Asking first keeps a sound file from being
    // reported as broken.
    if (!heif_have_decoder_for_format(heif_compression_HEVC))
        throw PictureError("HEIC の えを よむ しくみが この コンピューターに ありません。JPEG に "
                           "して えらんでください");
    std::unique_ptr<heif_context, void (*)(heif_context*)> context(heif_context_alloc(),
                                                                   heif_context_free);
    // The context refers to the caller's bytes without copying them, so they must stay in place
    // until it is freed, which happens when this function returns.
    heif_error error = heif_context_read_from_memory_without_copy(context.get(), bytes.data(),
                                                                  bytes.size(), nullptr);
    if (error.code != heif_error_Ok) throw broken(Format::Heic, error.message);
    heif_image_handle* raw_handle = nullptr;
    error = heif_context_get_primary_image_handle(context.get(), &raw_handle);
    if (error.code != heif_error_Ok) throw broken(Format::Heic, error.message);
    const std::unique_ptr<heif_image_handle, void (*)(const heif_image_handle*)> handle(
        raw_handle, heif_image_handle_release);
    // Checks the size the file declares before the costly decoding. The decoded image's own size
    // is checked again below, since that one drives the allocation and the loops.
    check_size(Format::Heic, heif_image_handle_get_width(handle.get()),
               heif_image_handle_get_height(handle.get()));
    heif_image* raw_image = nullptr;
    error = heif_decode_image(handle.get(), &raw_image, heif_colorspace_RGB,
                              heif_chroma_interleaved_RGBA, nullptr);
    if (error.code != heif_error_Ok) throw broken(Format::Heic, error.message);
    const std::unique_ptr<heif_image, void (*)(const heif_image*)> image(raw_image,
                                                                         heif_image_release);
    const int width = heif_image_get_width(image.get(), heif_channel_interleaved);
    const int height = heif_image_get_height(image.get(), heif_channel_interleaved);
    check_size(Format::Heic, width, height);
    int stride = 0;
    const std::uint8_t* plane =
        heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
    if (!plane) throw broken(Format::Heic, "えの データが ありません");
    Pixels pixels = blank(width, height, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Rows are found by libheif's stride, which may be larger than width * 4. The bytes
            // come as R, G, B, A, so p[3] goes to the top and p[0] below it to give 0xAARRGGBB.
            const std::uint8_t* p = plane + std::size_t(y) * stride + std::size_t(x) * 4;
            pixels.argb[std::size_t(y) * width + x] = std::uint32_t(p[3]) << 24 |
                                                      std::uint32_t(p[0]) << 16 |
                                                      std::uint32_t(p[1]) << 8 | p[2];
        }
    return pixels;
}

// libjpeg's error_exit must not return, and the default one ends the process. This pairs the error
// manager with a place to jump back to.
struct JpegTrap {
    jpeg_error_mgr manager; // first, so that libjpeg's err pointer is a pointer to the trap
    std::jmp_buf jump;
};

[[noreturn]] void jpeg_failed(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JpegTrap*>(info->err)->jump, 1);
}

// Everything that must live across a longjmp is in this object.
struct JpegWriter {
    jpeg_compress_struct info{};
    JpegTrap trap{};
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    std::vector<JSAMPLE> row;
    // The output buffer that jpeg_mem_dest sets up belongs to the caller, and
    // jpeg_destroy_compress leaves it alone, so it is freed here. Both calls also cope with a
    // writer that failed early, because the members start zeroed.
    ~JpegWriter() {
        jpeg_destroy_compress(&info);
        std::free(buffer);
    }
};

} // namespace

// The decoder is chosen by the header's format alone; a format outside these four raises
// PictureError.
Pixels decode_other(const Header& header, std::string_view bytes) {
    switch (header.format) {
    case Format::Png:
        return decode_png(bytes);
    case Format::Gif:
        return decode_gif(bytes);
    case Format::Webp:
        return decode_webp(bytes);
    case Format::Heic:
        return decode_heic(bytes);
    default:
        throw PictureError("この ファイルは えとして よめません");
    }
}

// Writes the colours and ignores alpha, since JPEG has none. Rows are converted and handed to
// libjpeg one at a time.
std::string encode_jpeg(const Pixels& pixels) {
    JpegWriter w;
    // The error manager must be in place before jpeg_create_compress, which can already fail.
    // jpeg_std_error fills in every handler, so error_exit is replaced after it.
    w.info.err = jpeg_std_error(&w.trap.manager);
    w.trap.manager.error_exit = jpeg_failed;
    // Returns 0 when first called and 1 when jpeg_failed jumps back. The exception is then thrown
    // from C++ code, not through libjpeg's C frames, and destroys the writer as usual.
    if (setjmp(w.trap.jump)) throw PictureError("JPEG を つくれませんでした");
    jpeg_create_compress(&w.info);
    jpeg_mem_dest(&w.info, &w.buffer, &w.size);
    w.info.image_width = JDIMENSION(pixels.width);
    w.info.image_height = JDIMENSION(pixels.height);
    w.info.input_components = 3;
    w.info.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so that is set first; the quality follows because the
    // defaults would overwrite it.
    jpeg_set_defaults(&w.info);
    jpeg_set_quality(&w.info, 90, TRUE);
    jpeg_start_compress(&w.info, TRUE);
    w.row.resize(std::size_t(pixels.width) * 3);
    // jpeg_write_scanlines advances next_scanline itself, so the loop needs no counter of its own.
    while (w.info.next_scanline < w.info.image_height) {
        const std::uint32_t* in = &pixels.argb[std::size_t(w.info.next_scanline) * pixels.width];
        for (int x = 0; x < pixels.width; ++x) {
            w.row[std::size_t(x) * 3] = JSAMPLE(in[x] >> 16 & 0xFF);
            w.row[std::size_t(x) * 3 + 1] = JSAMPLE(in[x] >> 8 & 0xFF);
            w.row[std::size_t(x) * 3 + 2] = JSAMPLE(in[x] & 0xFF);
        }
        JSAMPROW rows[] = {w.row.data()};
        jpeg_write_scanlines(&w.info, rows, 1);
    }
    // Only after finishing are the buffer and size final. The string copies them before the
    // writer's destructor frees the buffer.
    jpeg_finish_compress(&w.info);
    return std::string(reinterpret_cast<const char*>(w.buffer), w.size);
}

} // namespace editor::pictures
