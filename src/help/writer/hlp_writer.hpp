#pragma once
// Compiles a help source into a Windows Help file of version 3.0, 3.1 or 4.0: |SYSTEM,
// |FONT, |TOPIC (LZ77-packed 4 KB blocks, or plain 2 KB blocks for 3.0), |CONTEXT,
// |TTLBTREE, the keyword indexes and, for 3.0, |TOMAP. It uses no phrase compression and no
// pictures, and the output depends on nothing but the source, so that a build can check it
// byte for byte.
#include <string>

#include "help/writer/source.hpp"

namespace help::writer {

// Text is converted from UTF-8 to code page 932; fonts name "ＭＳ ゴシック".
// Throws std::runtime_error when a paragraph is too long for a topic block or the source
// asks for what its version cannot hold.
std::string write_help(const Source& source);

} // namespace help::writer
