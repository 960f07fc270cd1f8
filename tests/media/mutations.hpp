#pragma once
// Deterministic damaged copies of a real file (every fourth one cut short, the others with a
// few bytes overwritten), each handed to a decoder that must decode it or throw DecodeError.
#include <cstdint>
#include <string>

#include "media/picture.hpp"

namespace media_test {

struct MutationOutcome {
    int decoded = 0;
    int failed = 0;
};

template <typename Decode>
void decode_mutated_copies(const std::string& original, int copies, std::uint32_t& seed,
                           MutationOutcome& outcome, Decode decode) {
    const auto next = [&seed] { return seed = seed * 1103515245 + 12345, seed >> 8; };
    for (int i = 0; i < copies; ++i) {
        std::string copy = original;
        if (i % 4 == 0) {
            copy.resize(next() % copy.size());
        } else {
            for (int k = 0; k < 1 + i % 5; ++k) copy[next() % copy.size()] = char(next());
        }
        try {
            decode(copy);
            ++outcome.decoded;
        } catch (const media::DecodeError&) {
            ++outcome.failed;
        }
    }
}

} // namespace media_test
