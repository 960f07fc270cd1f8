#include "help/lz77.hpp"

#include <algorithm>

namespace help {

std::string lz77_expand(std::string_view packed, std::size_t limit, bool* damaged) {
    std::string out;
    out.reserve(std::min(limit, packed.size() * 2));
    std::size_t in = 0;
    while (in < packed.size() && out.size() < limit) {
        unsigned flags = static_cast<unsigned char>(packed[in++]);
        for (int bit = 0; bit < 8 && in < packed.size() && out.size() < limit; ++bit) {
            if (!(flags & (1u << bit))) {
                out.push_back(packed[in++]);
                continue;
            }
            // A reference cut off by the end of the data ends it, like the padding of a block.
            if (packed.size() - in < 2) return out;
            unsigned word = static_cast<unsigned char>(packed[in]) |
                            static_cast<unsigned char>(packed[in + 1]) << 8;
            in += 2;
            std::size_t distance = (word & 0x0FFF) + 1;
            std::size_t length = (word >> 12) + 3;
            if (distance > out.size() && damaged) *damaged = true;
            // Byte by byte: a reference may overlap the bytes it produces.
            for (std::size_t i = 0; i < length && out.size() < limit; ++i)
                out.push_back(distance > out.size() ? '\0' : out[out.size() - distance]);
        }
    }
    return out;
}

} // namespace help
