#pragma once
// Device-independent bitmaps, the pixel store of BMP files and of icon entries, decoded without
// any image library so that every build draws them alike.
#include <string_view>

#include "media/picture.hpp"

namespace media {

// Above this a bitmap is refused instead of allocated for (256 MB of ARGB).
constexpr long long kDibPixelLimit = 64LL * 1024 * 1024;

// `dib` starts at the bitmap's info header and ends where its pixels start; `bits` holds its pixel rows (for an icon entry,
// followed by the AND mask: pass icon = true, and the header's height counts both). Keeps the
// top-left clip region. Throws DecodeError with `invalid` or `too_large` as message.
Picture decode_dib(std::string_view dib, std::string_view bits, bool icon, int clip_width,
                   int clip_height, const char* invalid, const char* too_large);

// Where a bitmap's pixel rows start inside `dib` when nothing else says: after the header,
// its colour masks and its colour table. Throws DecodeError(invalid) for a short header.
std::size_t dib_bits_offset(std::string_view dib, const char* invalid);

// Whole BMP and ICO files (an icon shows its entry nearest 32 x 32), with the messages of the
// picture decoders. Throws DecodeError.
Picture read_bmp(std::string_view bytes, int clip_width, int clip_height);
Picture read_ico(std::string_view bytes, int clip_width, int clip_height);

} // namespace media
