#pragma once
// The standard text-to-integer conversion of the program's number fields.
#include <cstdint>
#include <optional>
#include <string_view>

namespace text {

// Accepts optional leading blanks (byte 32 only), an optional "+" or "-", then either decimal
// digits or "$" followed by hexadecimal digits (either case), with nothing after them. The value
// must fit in a signed 32-bit integer ("-2147483648" fits; a "$" number may name any 32-bit
// pattern, "$FFFFFFFF" is -1). Returns nothing for any other text, including an empty one.
std::optional<std::int32_t> try_str_to_int(std::string_view text);

} // namespace text
