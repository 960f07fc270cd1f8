// libFuzzer target: any bytes given to the WMF decoder decode or fail with DecodeError.
#include "metafile_fuzz.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return fuzz_metafile(data, size, media::decode_wmf);
}
