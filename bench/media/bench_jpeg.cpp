// A 4000 x 3000 photo-sized JPEG shown in the 369 x 249 picture box: our clipped decode
// against Qt's full decode, in time and in peak heap use.
//
// Peak heap is counted by wrapping the C allocator of this process, so it covers libjpeg,
// Qt and the C++ runtime alike: the figure is the highest amount of live heap above the
// level before the decode.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <string>

#include "media/decoders.hpp"

extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
void __libc_free(void*);
}

namespace {

std::atomic<long long> g_live{0};
std::atomic<long long> g_peak{0};

void count(void* p, long long sign) {
    if (p == nullptr) return;
    const long long now = g_live += sign * static_cast<long long>(malloc_usable_size(p));
    long long peak = g_peak.load(std::memory_order_relaxed);
    while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
    }
}

} // namespace

extern "C" {
void* malloc(std::size_t n) {
    void* p = __libc_malloc(n);
    count(p, 1);
    return p;
}
void free(void* p) {
    count(p, -1);
    __libc_free(p);
}
void* calloc(std::size_t n, std::size_t size) {
    void* p = __libc_calloc(n, size);
    count(p, 1);
    return p;
}
void* realloc(void* old, std::size_t n) {
    count(old, -1);
    void* p = __libc_realloc(old, n);
    count(p != nullptr ? p : (n != 0 ? old : nullptr), 1);
    return p;
}
void* memalign(std::size_t alignment, std::size_t n) {
    void* p = __libc_memalign(alignment, n);
    count(p, 1);
    return p;
}
void* aligned_alloc(std::size_t alignment, std::size_t n) {
    return memalign(alignment, n);
}
int posix_memalign(void** out, std::size_t alignment, std::size_t n) {
    *out = memalign(alignment, n);
    return *out != nullptr ? 0 : ENOMEM;
}
}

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
    for (auto _ : state) {
        const long long before = g_live.load();
        g_peak = before;
        decode(bytes);
        worst = std::max(worst, g_peak.load() - before);
    }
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
