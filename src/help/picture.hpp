#pragma once
// Decodes the help compiler's picture container (the SHG/MRB "lP" layout, with one or more
// resolutions) into pixels. Device-independent bitmaps are decoded; metafiles and
// device-dependent bitmaps are reported as not shown.
#include <string>
#include <string_view>

#include "help/model.hpp"

namespace help {

// Never throws: a picture that cannot be decoded comes back with `error` set.
Picture decode_picture(std::string_view data);

// The run-length packing of pictures: a byte n with its high bit set copies the next n & 0x7F
// bytes; otherwise the next byte is repeated n times. Stops after `limit` bytes of output.
std::string rle_expand(std::string_view packed, std::size_t limit);

} // namespace help
