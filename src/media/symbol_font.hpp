#pragma once
// The Symbol face of Windows pictures has its own 8-bit encoding (Greek letters, mathematical
// operators, bracket pieces) and no Linux font carries it under that name. Formula editors draw
// most of their signs with it, so its text is turned into the Unicode characters it shows.
#include <span>
#include <string>

namespace media::emf {

// Whether a face draws in the Symbol encoding. The face decides, not the character set the
// file asks for: formula editors ask for the Symbol face with the default set.
bool is_symbol_face(std::u16string_view face);

// The characters a Symbol-encoded string shows. Each byte is one character; bytes the encoding
// leaves empty stay as they are.
std::u16string from_symbol_encoding(std::span<const unsigned char> bytes);

// A wide string written for the Symbol face: Windows places its 8-bit codes at U+F020..U+F0FF.
std::u16string from_symbol_private_use(std::u16string text);

// A family with the Greek letters and mathematical signs, serifed like the Symbol face.
inline constexpr const char* kSymbolStandIn = "DejaVu Serif";
inline constexpr const char16_t* kSymbolStandIn16 = u"DejaVu Serif";

} // namespace media::emf
