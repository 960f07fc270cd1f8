#pragma once
// Packs bytes into the help compiler's LZ77 variant (see help/lz77.hpp), greedily, with a
// 4096-byte window. Only the writer needs it; the reader only expands.
#include <string>
#include <string_view>

namespace help::writer {

// `lead_with_bad_reference` writes bytes 1 to 3, when they are zeros, as a reference to before
// the start of the data, as damaged files have them.
std::string lz77_pack(std::string_view bytes, bool lead_with_bad_reference = false);

} // namespace help::writer
