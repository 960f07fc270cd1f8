#pragma once
// The JPEG decoder's inner entry point, shared by decode_jpeg and the tests that check
// how far into the stream the decoder read.
#include <cstddef>
#include <string_view>

#include "media/picture.hpp"

namespace media::jpeg_stream {

struct Result {
    Picture picture;
    // Bytes of the input that libjpeg took in, up to and including the EOI marker;
    // anything after EOI is never looked at.
    std::size_t bytes_consumed = 0;
};

Result decode(std::string_view bytes, int clip_width, int clip_height);

} // namespace media::jpeg_stream
