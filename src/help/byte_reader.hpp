#pragma once
// The help file's structures are read with the bounds-checked reader that every reader of
// Windows files shares; a help file that breaks its own structure raises its FormatError.
#include "binary/byte_reader.hpp"

namespace help {

using binary::ByteReader;
using binary::FormatError;

} // namespace help
