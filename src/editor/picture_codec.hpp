#pragma once
// What each build reads and writes of pictures for the editor: on the desktop libpng, giflib,
// libwebp, libheif and libjpeg-turbo (picture_codec.cpp); in the page the browser's own
// decoding and JPEG encoding (web/picture_codec.cpp). BMP and JPEG are read by the program's
// own decoders in both.
#include <string>
#include <string_view>

#include "editor/pictures.hpp"

namespace editor::pictures {

// Decodes a whole PNG, GIF (its first frame), WebP or HEIC picture. The header's size has
// been checked against kMaxPixels by the caller (read_pixels). Raises PictureError with a
// message that names what is wrong, also for a format this build cannot read.
Pixels decode_other(const Header& header, std::string_view bytes);

// A JPEG of opaque pixels (quality 90), as the program's decoder reads it.
std::string encode_jpeg(const Pixels& pixels);

} // namespace editor::pictures
