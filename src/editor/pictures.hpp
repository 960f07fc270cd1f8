#pragma once
// Pictures as teachers have them: a phone's photo, a PNG or GIF from the web, a WebP, an
// iPhone's HEIC. The program shows BMP, ICO, WMF, EMF and JPEG, in a box of 369 x 249 pixels
// from the top-left corner. A picture in another format is converted as it is attached, and one
// larger than the box can be made smaller to fit; either way a new file is written beside the
// set and the original stays untouched.
//
// Everything here is plain C++ over bytes and pixels. Decoding the formats the program cannot
// show and encoding JPEG are the build's own (picture_codec.hpp): libraries on the desktop, the
// browser in the page.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "editor/picture_header.hpp"

namespace editor::pictures {

// The box a picture is shown in, in the program's viewers.
inline constexpr int kBoxWidth = 369;
inline constexpr int kBoxHeight = 249;
// Larger pictures are refused before their pixels are decoded: a camera's 48 megapixels fit.
inline constexpr std::int64_t kMaxPixels = 50'000'000;
// Converting reads the whole file into memory first.
inline constexpr std::size_t kMaxFileBytes = 64 * 1024 * 1024;

// A picture that cannot be converted; the message is Japanese (UTF-8), without a full stop.
class PictureError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Straight (not premultiplied) 0xAARRGGBB pixels, row after row, top row first.
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> argb;
};

// Decodes a whole picture of any format the editor converts or shrinks (BMP, JPEG and those
// the program cannot show), once its header's size is known to be within kMaxPixels.
// Raises PictureError.
Pixels read_pixels(const Header& header, std::string_view bytes);

// Puts the pixels on white, as the viewer shows a picture without transparency; true when
// any pixel was not opaque.
bool flatten(Pixels& pixels);

// The size that fits in the box with the picture's proportions (at least 1 x 1).
struct Size {
    int width, height;
};
Size fitting_size(int width, int height);

// Averages the pixels of each target pixel's area (opaque pixels expected).
Pixels shrink(const Pixels& pixels, Size to);

// The colours of the picture when it has at most 256, in the order they first appear.
std::optional<std::vector<std::uint32_t>> few_colours(const Pixels& pixels);

// A Windows bitmap of opaque pixels: 8 bits a pixel with a palette where the picture has at
// most 256 colours, otherwise 24.
std::string encode_bmp(const Pixels& pixels);

// The file that attaching writes: its bytes and its extension (".jpg" or ".bmp").
struct Converted {
    std::string bytes;
    std::string extension;
};

// Photos become JPEG. Pictures with transparency (put on white) or with few colours (drawings,
// icons, diagrams) become BMP, which keeps their edges sharp. A shrunk picture is a JPEG unless
// it had transparency.
Converted convert(Pixels pixels, bool shrink_to_box);

// The message for a picture too large to be read, before any pixel is decoded.
std::string too_large_message(const Header& header);

} // namespace editor::pictures
