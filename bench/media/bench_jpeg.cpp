// A 4000 x 3000 photo-sized JPEG shown in the 369 x 249 picture box: our clipped decode
// against Qt's full decode, in time and in peak heap use.
//
// Peak heap (heap_count.hpp) covers libjpeg, Qt and the C++ runtime alike.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>

#include <string>

#include "heap_count.hpp"
#include "media/decoders.hpp"

namespace {

// Gradients under rows of text: smooth areas and sharp edges, as in a scanned worksheet.
const std::string& big_jpeg() {
    static const std::string bytes = [] {
        QImage image(4000, 3000, QImage::Format_RGB32);
        QPainter painter(&image);
        QLinearGradient gradient(0, 0, 4000, 3000);
        gradient.setColorAt(0, QColor(250, 230, 180));
        gradient.setColorAt(0.5, QColor(60, 120, 200));
        gradient.setColorAt(1, QColor(20, 160, 60));
        painter.fillRect(image.rect(), gradient);
        painter.setFont(QFont("IPAPGothic", 40));
        for (int row = 0; row < 50; ++row)
            painter.drawText(20, 60 + row * 60,
                             QString("ソラニカ %1 ABCDEFGHIJKLMNOPQRSTUVWXYZ 0123456789 あいうえお")
                                 .arg(row)
                                 .repeated(2));
        painter.end();
        QByteArray out;
        QBuffer buffer(&out);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpg");
        writer.setQuality(90);
        writer.write(image);
        return out.toStdString();
    }();
    return bytes;
}

// Runs `decode` per iteration and reports the largest heap rise of any run.
template <typename Decode> void measure(benchmark::State& state, Decode decode) {
    const std::string& bytes = big_jpeg();
    long long worst = 0;
    for (auto _ : state) worst = std::max(worst, bench_heap::peak_rise([&] { decode(bytes); }));
    state.counters["peak_heap_MB"] = static_cast<double>(worst) / (1024.0 * 1024.0);
    state.counters["file_KB"] = static_cast<double>(bytes.size()) / 1024.0;
}

void BM_ClippedDecode(benchmark::State& state) {
    measure(state, [](const std::string& bytes) {
        benchmark::DoNotOptimize(media::decode_jpeg(bytes, 369, 249));
    });
}

void BM_FullDecodeOurs(benchmark::State& state) {
    measure(state, [](const std::string& bytes) {
        benchmark::DoNotOptimize(media::decode_jpeg(bytes, 4000, 3000));
    });
}

void BM_FullDecodeQt(benchmark::State& state) {
    measure(state, [](const std::string& bytes) {
        QImage image;
        image.loadFromData(QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size())), "JPG");
        benchmark::DoNotOptimize(image);
    });
}

BENCHMARK(BM_ClippedDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullDecodeOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullDecodeQt)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Text drawing needs a GUI application object; no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
