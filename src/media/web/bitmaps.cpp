// The browser reads BMP and ICO files with the bitmap decoder that has no image library in it.
#include "media/decoders.hpp"
#include "media/dib.hpp"

namespace media {

Picture decode_bmp(std::string_view bytes, int clip_width, int clip_height) {
    return read_bmp(bytes, clip_width, clip_height);
}

Picture decode_ico(std::string_view bytes, int clip_width, int clip_height) {
    return read_ico(bytes, clip_width, clip_height);
}

} // namespace media
