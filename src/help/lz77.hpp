#pragma once
// The LZ77 variant of the help compiler: a flag byte, least significant bit first, says for
// each of the next eight items whether it is a literal byte or a 16-bit back reference
// (12 bits of distance - 1, 4 bits of length - 3).
#include <cstddef>
#include <string>
#include <string_view>

namespace help {

// Expands packed data, stopping after `limit` bytes of output or at the end of the input,
// whichever comes first. A back reference before the start of the output reads zeros, as
// the help viewer's zero-filled window did; `damaged`, when given, is set when that happens.
std::string lz77_expand(std::string_view packed, std::size_t limit, bool* damaged = nullptr);

// The most one packed byte can expand to, for bounding declared sizes before allocating.
constexpr std::size_t lz77_max_ratio = 16;

} // namespace help
