// Feeds arbitrary bytes to the bitmap and icon readers that have no image library in them (the
// browser's), with the picture box's clip: they may refuse them, but only with DecodeError.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "media/dib.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    try {
        media::read_bmp(bytes, 369, 249);
    } catch (const media::DecodeError&) {
    }
    try {
        media::read_ico(bytes, 369, 249);
    } catch (const media::DecodeError&) {
    }
    return 0;
}
