// Feeds arbitrary bytes to the BMP decoder with the picture box's clip: it may refuse them,
// but only with DecodeError.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "media/decoders.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        media::decode_bmp(std::string_view(reinterpret_cast<const char*>(data), size), 369, 249);
    } catch (const media::DecodeError&) {
    }
    return 0;
}
