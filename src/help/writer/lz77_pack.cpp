/*
 * Packs bytes as groups of one flag byte and up to eight items, where a set flag bit marks a
 * two-byte reference and a clear one a literal byte. Earlier positions are found through hash
 * chains: head holds the newest position for a hash, and previous leads from each position to the
 * next older one. Every position passed, literal or matched, is entered into the chains if three
 * bytes remain there.
 */
#include "help/writer/lz77_pack.hpp"

#include <array>
#include <cstdint>
#include <vector>

namespace help::writer {

namespace {

constexpr std::size_t window = 4096;
constexpr std::size_t min_match = 3;
// The length is stored less 3 in four bits, so 18 is the longest match.
constexpr std::size_t max_match = 18;
constexpr std::size_t max_chain = 64; // enough for text; keeps packing linear in practice
constexpr std::string_view zeros("\0\0\0", 3);

// Reads three bytes from i, so callers make sure they exist. The 14-bit result indexes head;
// collisions do no harm because the bytes themselves are compared.
std::uint32_t hash3(std::string_view s, std::size_t i) {
    return (static_cast<unsigned char>(s[i]) << 10 ^ static_cast<unsigned char>(s[i + 1]) << 5 ^
            static_cast<unsigned char>(s[i + 2])) &
           0x3FFF;
}

} // namespace

std::string lz77_pack(std::string_view in, bool lead_with_bad_reference) {
    std::string out;
    std::vector<std::int64_t> head(0x4000, -1);
    std::vector<std::int64_t> previous(in.size(), -1);
    auto insert = [&](std::size_t i) {
        if (i + min_match > in.size()) return;
        std::uint32_t h = hash3(in, i);
        previous[i] = head[h];
        head[h] = static_cast<std::int64_t>(i);
    };

    std::size_t flag_at = 0;
    // A full count makes the first pass open a group, while empty input still gives empty output.
    int items = 8;
    std::size_t i = 0;
    while (i < in.size()) {
        if (items == 8) {
            flag_at = out.size();
            out.push_back('\0');
            items = 0;
        }
        std::size_t best_length = 0;
        std::size_t best_distance = 0;
        // Three zeros from before the start, for testing readers on damaged data.
        if (lead_with_bad_reference && i == 1 && in.size() >= 4 && in.substr(1, 3) == zeros) {
            best_length = min_match;
            best_distance = window;
        } else if (i + min_match <= in.size()) {
            std::size_t limit = std::min(max_match, in.size() - i);
            std::size_t chain = 0;
            for (std::int64_t c = head[hash3(in, i)]; c >= 0 && chain < max_chain;
                 c = previous[c], ++chain) {
                std::size_t distance = i - static_cast<std::size_t>(c);
                // Chains run from newest to oldest, so all later candidates are farther away
                // still.
                if (distance > window) break;
                // The match may run into the bytes being packed: "aaaa" becomes a literal and a
                // reference of length 3 at distance 1.
                std::size_t length = 0;
                while (length < limit && in[c + length] == in[i + length]) ++length;
                if (length > best_length) {
                    best_length = length;
                    best_distance = distance;
                    if (length == limit) break;
                }
            }
        }
        if (best_length >= min_match) {
            out[flag_at] = static_cast<char>(out[flag_at] | 1 << items);
            // Length 5 at distance 10 gives 2 << 12 | 9 = 0x2009, written low byte first as 09 20.
            unsigned word =
                static_cast<unsigned>((best_length - min_match) << 12 | (best_distance - 1));
            out.push_back(static_cast<char>(word & 0xFF));
            out.push_back(static_cast<char>(word >> 8));
            for (std::size_t k = 0; k < best_length; ++k) insert(i + k);
            i += best_length;
        } else {
            out.push_back(in[i]);
            insert(i);
            ++i;
        }
        ++items;
    }
    return out;
}

} // namespace help::writer
