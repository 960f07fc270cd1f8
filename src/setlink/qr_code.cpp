// QR codes through libqrencode, drawn as a one-bit BMP.
#include "setlink/qr_code.hpp"

#include <algorithm>
#include <cstdint>
#include <qrencode.h>

namespace setlink {

namespace {

// In modules, on each side. qr_scale and qr_bmp both count it twice, so the width that one plans
// is the width the other draws.
constexpr int kQuietZone = 4;

void put_u16(std::string& out, unsigned value) {
    out += char(value & 0xFF);
    out += char((value >> 8) & 0xFF);
}

void put_u32(std::string& out, std::uint32_t value) {
    for (int k = 0; k < 4; ++k) out += char((value >> (8 * k)) & 0xFF);
}

} // namespace

std::optional<QrCode> qr_encode(std::string_view text) {
    // The highest level of correction that still holds the text: M, then L.
    for (const QRecLevel level : {QR_ECLEVEL_M, QR_ECLEVEL_L}) {
        // Takes a length, so the view needs no terminating zero. Version 0 lets the library choose
        // the smallest code that fits; null sends the loop on to the next level.
        QRcode* raw = QRcode_encodeData(
            int(text.size()), reinterpret_cast<const unsigned char*>(text.data()), 0, level);
        if (!raw) continue;
        QrCode code;
        code.modules = raw->width;
        code.dark.resize(std::size_t(raw->width) * std::size_t(raw->width));
        // The lowest bit of a module's byte is its colour; the other bits tell the module's role
        // and are dropped.
        for (std::size_t i = 0; i < code.dark.size(); ++i) code.dark[i] = (raw->data[i] & 1) != 0;
        QRcode_free(raw);
        return code;
    }
    return std::nullopt;
}

// Whole-number division: 25 modules give 330 / 33 = 10. The largest code, 177 modules, gives 330 /
// 185 = 1, raised to 2, so its picture is 370 pixels wide.
int qr_scale(const QrCode& code) {
    return std::max(2, 330 / (code.modules + 2 * kQuietZone));
}

std::string qr_bmp(const QrCode& code, int scale) {
    const int side = (code.modules + 2 * kQuietZone) * scale;
    // A side of 330 pixels needs 11 groups of 32 bits, so 44 bytes a row.
    const int stride = ((side + 31) / 32) * 4; // one bit a pixel, rows padded to four bytes
    const std::uint32_t pixels = std::uint32_t(stride) * std::uint32_t(side);
    // File header, info header and two palette entries of four bytes: the pixels start at byte 62.
    const std::uint32_t offset = 14 + 40 + 8;
    std::string out;
    out.reserve(offset + pixels);
    out += "BM";
    put_u32(out, offset + pixels);
    put_u32(out, 0);
    put_u32(out, offset);
    put_u32(out, 40);
    put_u32(out, std::uint32_t(side));
    put_u32(out, std::uint32_t(side)); // bottom-up rows
    put_u16(out, 1);
    put_u16(out, 1);
    put_u32(out, 0);
    put_u32(out, pixels);
    put_u32(out, 3780); // 96 dpi
    put_u32(out, 3780);
    put_u32(out, 2);
    put_u32(out, 2);
    put_u32(out, 0x000000); // colour 0: black
    put_u32(out, 0xFFFFFF); // colour 1: white
    // The positive height above promises the bottom row first, so y runs downwards.
    for (int y = side - 1; y >= 0; --y) {
        std::string row(std::size_t(stride), '\0');
        for (int x = 0; x < side; ++x) {
            // At scale 10, x = 39 gives module -1, still in the margin, and x = 40 gives module 0.
            const int mx = x / scale - kQuietZone, my = y / scale - kQuietZone;
            const bool inside = mx >= 0 && my >= 0 && mx < code.modules && my < code.modules;
            const bool dark =
                inside && code.dark[std::size_t(my) * std::size_t(code.modules) + std::size_t(mx)];
            // Rows start as zeros, which is black, so only white pixels are set, the leftmost in
            // the highest bit: x = 10 sets 0x20 in byte 1.
            if (!dark) row[std::size_t(x / 8)] = char(row[std::size_t(x / 8)] | (0x80 >> (x % 8)));
        }
        out += row;
    }
    return out;
}

} // namespace setlink
