#pragma once
// A QR code of a link (libqrencode), as a picture to show on a board or print: a one-bit BMP
// with the quiet zone round it, big enough for a tablet's camera from the back of a room.
// The text under the picture is the window's part.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace setlink {

struct QrCode {
    int modules = 0;        // the code is modules × modules
    std::vector<bool> dark; // row by row from the top
};

// The whole text in byte mode at the lowest error correction that holds it, up to level L of
// version 40 (2,953 bytes): nothing when the text is longer.
std::optional<QrCode> qr_encode(std::string_view text);

// The picture: each module `scale` pixels square, four modules of white round it.
std::string qr_bmp(const QrCode& code, int scale);

// The scale that makes a code's picture about 330 pixels wide, and never less than 2.
int qr_scale(const QrCode& code);

} // namespace setlink
