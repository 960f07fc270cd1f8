#pragma once
// Compiles a help source into a Windows Help 3.1 file: |SYSTEM, |FONT, |TOPIC in LZ77-packed
// 4 KB blocks, |CONTEXT and |TTLBTREE. It uses no phrase compression and no pictures, and
// the output depends on nothing but the source, so that a build can check it byte for byte.
#include <string>

#include "help/writer/source.hpp"

namespace help::writer {

// Text is converted from UTF-8 to code page 932; fonts name "ＭＳ ゴシック".
// Throws std::runtime_error when a paragraph is too long for a topic block.
std::string write_help(const Source& source);

} // namespace help::writer
