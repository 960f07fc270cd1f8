// libFuzzer target: any bytes given to the WMF decoder decode or fail with DecodeError.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "media/decoders.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        media::decode_wmf({reinterpret_cast<const char*>(data), size}, 369, 249);
    } catch (const media::DecodeError&) {
    }
    return 0;
}
