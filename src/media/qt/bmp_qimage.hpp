#pragma once
// What the BMP and ICO decoders share: reading one image through a Qt image plugin under a
// memory limit, and keeping its top-left clip region as straight ARGB.
#include <string_view>

#include <QImage>

#include "media/picture.hpp"

namespace media::bmp_qimage {

// Above this the decoders refuse a picture instead of allocating for it (256 MB of ARGB).
constexpr long long kPixelLimit = 64LL * 1024 * 1024;

// Reads image number `index` of `bytes` with the Qt plugin for `format` ("bmp", "ico", "png"),
// never guessing another format from the content. Returns a null image when Qt cannot read it.
QImage read(std::string_view bytes, const char* format, int index = 0);

// The top-left min(clip, size) region of `image`, converted to straight 0xAARRGGBB.
Picture keep_clip(const QImage& image, int clip_width, int clip_height);

} // namespace media::bmp_qimage
