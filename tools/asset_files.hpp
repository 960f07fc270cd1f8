#pragma once
// Writers for the program's own asset files: BMP, ICO and WAV, byte for byte the same on
// every run. They write only what the assets need; they are no general image or sound library.
#include <QImage>

#include <cstdint>
#include <string>
#include <vector>

namespace assets {

// An uncompressed 24-bit bottom-up BMP of an opaque picture.
void write_bmp24(const std::string& path, const QImage& picture);

// A one-picture ICO: a 4-bit BMP with the given 16-colour palette and an AND mask. Pixels with
// alpha below half are transparent; every other pixel must be within a few steps of a palette
// colour (a picture drawn without antialiasing), or the writer throws.
void write_ico16(const std::string& path, const QImage& picture, const std::vector<QRgb>& palette);

// A PNG, with a fixed resolution so that the bytes do not depend on the screen.
void write_png(const std::string& path, const QImage& picture);

// A 16-bit PCM mono WAV. Samples are clamped to -1..1.
void write_wav(const std::string& path, int rate, const std::vector<double>& samples);

} // namespace assets
