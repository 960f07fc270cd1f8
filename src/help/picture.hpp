#pragma once
// Decodes the help compiler's picture container (the SHG/MRB "lP" layout, with one or more
// resolutions) into pixels and the hotspots drawn on it. Device-independent bitmaps are decoded;
// metafiles and device-dependent bitmaps are reported as not shown.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "help/model.hpp"

namespace help {

// A hotspot of a segmented picture as the file stores it: what kind of link (the same command
// bytes as in a paragraph: 0xC8/0xCC macro, 0xE2/0xE6 popup, 0xE3/0xE7 jump, 0xEA-0xEF a popup
// or jump that names a window or file), its rectangle in the picture's pixels, the context
// hash of a plain jump, and the macro or "context>window@file" text.
struct PictureLink {
    unsigned kind = 0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    std::uint32_t hash = 0;
    std::string target; // in the file's code page
};

// Never throws: a picture that cannot be decoded comes back with `error` set. The hotspots of
// the resolution decoded go to `links` when given; a damaged hotspot list gives none.
Picture decode_picture(std::string_view data, std::vector<PictureLink>* links = nullptr);

// The run-length packing of pictures: a byte n with its high bit set copies the next n & 0x7F
// bytes; otherwise the next byte is repeated n times. Stops after `limit` bytes of output.
std::string rle_expand(std::string_view packed, std::size_t limit);

} // namespace help
