/*
 * Turns pictures and lists of samples into the bytes of BMP, ICO, PNG and WAV files and writes
 * them to disk. Each public writer first builds the whole file in memory and then hands it to
 * save(), so a picture that cannot be encoded throws before its target file is opened. Pixel data
 * is built ahead of the headers, because the headers carry its length. Bytes collects the fields
 * for the hand-made formats, while PNG encoding is left to Qt. The writers share no state and can
 * be called in any order.
 */
#include "asset_files.hpp"

#include <QBuffer>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace assets {

namespace {

// Little-endian fields, as every format here stores them.
class Bytes {
public:
    void u8(unsigned v) { m_data.push_back(static_cast<char>(v & 0xFF)); }
    // The low byte goes first, so 0x0102 is stored as 02 01. Bits above the sixteenth are dropped.
    void u16(unsigned v) { u8(v), u8(v >> 8); }
    void u32(std::uint32_t v) { u16(v & 0xFFFF), u16(v >> 16); }
    // Takes only a literal of exactly four characters; the fifth array element is the terminating
    // zero, which is not written.
    void tag(const char (&four)[5]) { m_data.append(four, 4); }
    void append(const std::string& more) { m_data += more; }
    const std::string& data() const { return m_data; }

private:
    std::string m_data;
};

void save(const std::string& path, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so a write error may show only now. The check after it also
    // catches a file that could not be opened.
    out.close();
    if (!out) throw std::runtime_error("cannot write " + path);
}

// Rows are stored bottom-up and padded to four bytes.
std::uint32_t row_bytes(int width, int bits) {
    // Rounds the bits up to whole 32-bit words: 33 pixels of 24 bits are 792 bits, so 25 words or
    // 100 bytes.
    return ((width * bits + 31) / 32) * 4;
}

std::string bmp24_pixels(const QImage& picture) {
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    Bytes out;
    const std::uint32_t stride = row_bytes(rgb.width(), 24);
    for (int y = rgb.height() - 1; y >= 0; --y) {
        for (int x = 0; x < rgb.width(); ++x) {
            const QRgb c = rgb.pixel(x, y);
            out.u8(qBlue(c)), out.u8(qGreen(c)), out.u8(qRed(c));
        }
        // Starts at the bytes already written: a 33-pixel row has 99 of its 100, so one zero
        // follows.
        for (std::uint32_t pad = rgb.width() * 3; pad < stride; ++pad) out.u8(0);
    }
    return out.data();
}

// BITMAPINFOHEADER; `height` is doubled inside an ICO, where the AND mask follows the colours.
void info_header(Bytes& out, int width, int height, int bits, std::uint32_t image_bytes,
                 std::uint32_t colours) {
    out.u32(40);
    out.u32(width);
    out.u32(height);
    out.u16(1);
    out.u16(bits);
    out.u32(0); // BI_RGB
    out.u32(image_bytes);
    out.u32(3780), out.u32(3780); // 96 dpi
    out.u32(colours);
    out.u32(0);
}

// The raster engine may shade a solid edge by a step or two even without antialiasing, so a
// pixel takes the nearest palette colour; anything farther off means the drawing is wrong.
unsigned palette_index(const std::vector<QRgb>& palette, QRgb c, const std::string& path) {
    unsigned best = 0;
    // Larger than any real distance, which is at most 3 * 255 * 255 = 195075, so the first entry
    // is always taken. On a tie the earlier entry stays.
    int best_distance = 1 << 30;
    for (unsigned i = 0; i < palette.size(); ++i) {
        const int dr = qRed(c) - qRed(palette[i]), dg = qGreen(c) - qGreen(palette[i]),
                  db = qBlue(c) - qBlue(palette[i]);
        const int distance = dr * dr + dg * dg + db * db;
        if (distance < best_distance) best = i, best_distance = distance;
    }
    // Allows 8 steps in all three channels at once, a squared distance of 192. One channel alone
    // may be off by 13 (169) but not by 14 (196).
    if (best_distance > 3 * 8 * 8)
        throw std::runtime_error("icon colour outside the palette in " + path);
    return best;
}

} // namespace

void write_bmp24(const std::string& path, const QImage& picture) {
    const std::string pixels = bmp24_pixels(picture);
    Bytes file;
    file.append("BM");
    file.u32(14 + 40 + pixels.size());
    file.u32(0);
    file.u32(14 + 40);
    info_header(file, picture.width(), picture.height(), 24, pixels.size(), 0);
    file.append(pixels);
    save(path, file.data());
}

void write_ico16(const std::string& path, const QImage& picture, const std::vector<QRgb>& palette) {
    // Four bits can address 16 entries, and the headers below state that number as a constant.
    if (palette.size() != 16) throw std::runtime_error("an ICO palette has 16 colours");
    const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
    const int w = argb.width(), h = argb.height();
    Bytes colours, mask;
    for (int y = h - 1; y >= 0; --y) {
        unsigned high = 0; // the left pixel of a pair is the byte's high nibble
        for (int x = 0; x < w; ++x) {
            const QRgb c = argb.pixel(x, y);
            // A transparent pixel keeps index 0 and skips the palette search, so its colour cannot
            // make the writer throw.
            unsigned index = 0;
            if (qAlpha(c) >= 128) index = palette_index(palette, c, path);
            if (x % 2 == 0) high = index;
            // Indices 1 and 15 become the byte 0x1F. With an odd width the last pixel has no
            // partner and gets a zero low nibble.
            if (x % 2 == 1)
                colours.u8(high << 4 | index);
            else if (x == w - 1)
                colours.u8(high << 4);
        }
        for (std::uint32_t n = (w + 1) / 2; n < row_bytes(w, 4); ++n) colours.u8(0);
        // Mask rows run to their padded width, with the leftmost pixel in the highest bit. Columns
        // past the picture count as transparent, and testing x >= w first keeps pixel() inside the
        // image.
        for (int x0 = 0; x0 < static_cast<int>(row_bytes(w, 1) * 8); x0 += 8) {
            unsigned bits = 0;
            for (int x = x0; x < x0 + 8; ++x)
                bits = bits << 1 | (x >= w || qAlpha(argb.pixel(x, y)) < 128 ? 1 : 0);
            mask.u8(bits);
        }
    }
    Bytes image;
    const std::uint32_t image_bytes = colours.data().size() + mask.data().size();
    info_header(image, w, h * 2, 4, image_bytes, 16);
    for (QRgb c : palette) image.u8(qBlue(c)), image.u8(qGreen(c)), image.u8(qRed(c)), image.u8(0);
    image.append(colours.data());
    image.append(mask.data());

    Bytes file; // ICONDIR and its one ICONDIRENTRY
    file.u16(0), file.u16(1), file.u16(1);
    // u8 keeps the low byte only, so a side of 256 is stored as 0, which is how ICO writes that
    // size.
    file.u8(w), file.u8(h), file.u8(16), file.u8(0);
    file.u16(1), file.u16(4);
    file.u32(image.data().size());
    file.u32(6 + 16);
    file.append(image.data());
    save(path, file.data());
}

void write_png(const std::string& path, const QImage& picture) {
    // The resolution is set on a copy, as the caller's picture is const.
    QImage copy = picture;
    copy.setDotsPerMeterX(3780);
    copy.setDotsPerMeterY(3780);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!copy.save(&buffer, "PNG")) throw std::runtime_error("cannot encode " + path);
    save(path, bytes.toStdString());
}

void write_wav(const std::string& path, int rate, const std::vector<double>& samples) {
    const std::uint32_t data_bytes = samples.size() * 2;
    Bytes out;
    out.tag("RIFF");
    // Counts what follows this field: 4 for the WAVE tag, 24 for the format chunk and 8 for the
    // data chunk's header, then the samples.
    out.u32(36 + data_bytes);
    out.tag("WAVE");
    out.tag("fmt ");
    out.u32(16);
    out.u16(1); // PCM
    out.u16(1);
    out.u32(rate);
    out.u32(rate * 2);
    out.u16(2);
    out.u16(16);
    out.tag("data");
    out.u32(data_bytes);
    // Clamping comes before scaling, so a loud sample flattens at 32767 instead of wrapping round
    // to the other sign. For example, 0.5 becomes 16383.5 and rounds to 16384.
    for (double s : samples)
        out.u16(static_cast<std::uint16_t>(std::lround(std::clamp(s, -1.0, 1.0) * 32767)));
    save(path, out.data());
}

} // namespace assets
