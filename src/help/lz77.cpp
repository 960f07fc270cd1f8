#include "help/lz77.hpp"

#include <algorithm>

namespace help {

namespace {

// Eight references of 18 bytes from 17 packed bytes: no packed byte gives more than 9.
constexpr std::size_t max_growth = 9;

} // namespace

std::string lz77_expand(std::string_view packed, std::size_t limit, bool* damaged) {
    // Written through a pointer into a buffer of the largest possible size, then cut to what
    // was written: the topic file's blocks make this the reader's busiest loop.
    std::string out(std::min(limit, packed.size() * max_growth + 18), '\0');
    char* const start = out.data();
    char* const end = start + out.size();
    char* at = start;
    const auto* in = reinterpret_cast<const unsigned char*>(packed.data());
    const auto* in_end = in + packed.size();
    while (in < in_end && at < end) {
        unsigned flags = *in++;
        for (int bit = 0; bit < 8 && in < in_end && at < end; ++bit) {
            if (!(flags & (1u << bit))) {
                *at++ = static_cast<char>(*in++);
                continue;
            }
            // A reference cut off by the end of the data ends it, like the padding of a block.
            if (in_end - in < 2) {
                in = in_end;
                break;
            }
            unsigned word = in[0] | in[1] << 8;
            in += 2;
            std::size_t distance = (word & 0x0FFF) + 1;
            std::size_t length = std::min<std::size_t>((word >> 12) + 3, end - at);
            // Bytes before the start read as zeros; the buffer already holds them.
            std::size_t written = static_cast<std::size_t>(at - start);
            if (distance > written) {
                if (damaged) *damaged = true;
                std::size_t zeros = std::min(length, distance - written);
                at += zeros;
                length -= zeros;
            }
            // Byte by byte: a reference may overlap the bytes it produces.
            for (const char* from = at - distance; length > 0; --length) *at++ = *from++;
        }
    }
    out.resize(static_cast<std::size_t>(at - start));
    return out;
}

} // namespace help
