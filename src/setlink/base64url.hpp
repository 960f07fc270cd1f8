#pragma once
// URL-safe base64 (RFC 4648, section 5) without padding: the alphabet A–Z a–z 0–9 "-" "_", the
// characters that pass through an address, a chat message and a QR code untouched. It knows
// nothing of what the bytes mean.
#include <optional>
#include <string>
#include <string_view>

namespace setlink {

std::string base64url_encode(std::string_view bytes);

// Nothing when a character lies outside the alphabet (padding "=" included) or the length is
// one that no encoding gives (a lone character after the last group of four).
std::optional<std::string> base64url_decode(std::string_view text);

} // namespace setlink
