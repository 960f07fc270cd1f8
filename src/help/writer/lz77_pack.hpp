#pragma once
// Packs bytes into the help compiler's LZ77 variant (see help/lz77.hpp), greedily, with a
// 4096-byte window. Only the writer needs it; the reader only expands.
#include <string>
#include <string_view>

namespace help::writer {

std::string lz77_pack(std::string_view bytes);

} // namespace help::writer
