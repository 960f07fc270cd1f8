// Draws WMF and EMF files with our player into PNG files, for scripts/compare-metafiles to set
// beside a reference renderer's. Usage: metafile_to_png [--raw] <out-dir> <file>...
// With --raw it writes <name>.argb instead: the width and the height (32 bits each, little
// endian), then the straight 0xAARRGGBB pixels as the decoder gives them, for the browser tests
// to compare the page's pictures with.
#include <QGuiApplication>
#include <QImage>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string_view>

#include "media/decoders.hpp"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const bool raw = argc > 1 && std::string_view(argv[1]) == "--raw";
    const int first = raw ? 2 : 1;
    if (argc < first + 2) {
        std::cerr << "usage: metafile_to_png [--raw] <out-dir> <file>...\n";
        return 2;
    }
    const std::filesystem::path out_dir = argv[first];
    int failed = 0;
    for (int i = first + 1; i < argc; ++i) {
        const std::filesystem::path path = argv[i];
        std::ifstream in(path, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), {}};
        const bool emf = path.extension() == ".emf" || path.extension() == ".EMF";
        try {
            constexpr int kWhole = 16384;
            const media::Picture p =
                emf ? media::decode_emf(bytes, kWhole, kWhole, media::MetafileText::Draw)
                    : media::decode_wmf(bytes, kWhole, kWhole, media::MetafileText::Draw);
            if (raw) {
                std::ofstream out(out_dir / (path.stem().string() + ".argb"), std::ios::binary);
                const std::uint32_t size[2] = {std::uint32_t(p.stored_width),
                                               std::uint32_t(p.stored_height)};
                out.write(reinterpret_cast<const char*>(size), sizeof size);
                out.write(reinterpret_cast<const char*>(p.pixels.data()),
                          std::streamsize(p.pixels.size() * 4));
                continue;
            }
            const QImage image(reinterpret_cast<const uchar*>(p.pixels.data()), p.stored_width,
                               p.stored_height, QImage::Format_ARGB32);
            image.save(QString::fromStdString((out_dir / path.stem()).string() + ".png"));
        } catch (const media::DecodeError& error) {
            std::cerr << path.string() << ": " << error.what() << "\n";
            ++failed;
        }
    }
    return failed == 0 ? 0 : 1;
}
