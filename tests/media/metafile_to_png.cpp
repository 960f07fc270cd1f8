// Draws WMF and EMF files with our player into PNG files, for scripts/compare-metafiles to set
// beside a reference renderer's. Usage: metafile_to_png <out-dir> <file>...
#include <QGuiApplication>
#include <QImage>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>

#include "media/decoders.hpp"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 3) {
        std::cerr << "usage: metafile_to_png <out-dir> <file>...\n";
        return 2;
    }
    const std::filesystem::path out_dir = argv[1];
    int failed = 0;
    for (int i = 2; i < argc; ++i) {
        const std::filesystem::path path = argv[i];
        std::ifstream in(path, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), {}};
        const bool emf = path.extension() == ".emf" || path.extension() == ".EMF";
        try {
            constexpr int kWhole = 16384;
            const media::Picture p =
                emf ? media::decode_emf(bytes, kWhole, kWhole, media::MetafileText::Draw)
                    : media::decode_wmf(bytes, kWhole, kWhole, media::MetafileText::Draw);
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
