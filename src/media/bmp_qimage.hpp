#pragma once
// What the BMP and ICO decoders share: reading one image through a Qt image plugin under a
// memory limit, and keeping its top-left clip region as straight ARGB.
#include <cstdint>
#include <string_view>

#include <QImage>

#include "media/picture.hpp"

namespace media::bmp_qimage {

// Above this the decoders refuse a picture instead of allocating for it (256 MB of ARGB).
constexpr long long kPixelLimit = 64LL * 1024 * 1024;

// Little-endian fields of Windows file headers; the caller has checked that they lie inside.
inline std::uint32_t le16(std::string_view bytes, std::size_t at) {
    return static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8;
}
inline std::uint32_t le32(std::string_view bytes, std::size_t at) {
    return le16(bytes, at) | le16(bytes, at + 2) << 16;
}

// Reads image number `index` of `bytes` with the Qt plugin for `format` ("bmp", "ico", "png"),
// never guessing another format from the content. Returns a null image when Qt cannot read it.
QImage read(std::string_view bytes, const char* format, int index = 0);

// The top-left min(clip, size) region of `image`, converted to straight 0xAARRGGBB.
Picture keep_clip(const QImage& image, int clip_width, int clip_height);

} // namespace media::bmp_qimage
