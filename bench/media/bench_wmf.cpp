// Real Windows metafiles (clip art, a spreadsheet drawing, text) and enhanced metafiles (the
// heaviest EMF sample, and one drawn only by EMF+ records) shown in the 369 x 249 picture box:
// wall time and peak heap of one decode. Heap is this process's only; a decoder that
// drew in a child process would have that child's memory left out of the figure.
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "heap_count.hpp"
#include "media/decoders.hpp"

namespace {

std::string read_sample(const char* name) {
    const auto path = std::filesystem::path(SORANIKA_TESTDATA_DIR) / name;
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

template <auto Decode> void BM_Load(benchmark::State& state, const char* name) {
    const std::string bytes = read_sample(name);
    if (bytes.empty()) return state.SkipWithError("the sample files are not there");
    long long worst = 0;
    for (auto _ : state)
        worst = std::max(worst, bench_heap::peak_rise([&] {
                             benchmark::DoNotOptimize(
                                 Decode(bytes, 369, 249, media::MetafileText::Draw));
                         }));
    state.counters["peak_heap_KB"] = static_cast<double>(worst) / 1024.0;
    state.counters["file_KB"] = static_cast<double>(bytes.size()) / 1024.0;
}

const auto BM_WmfLoad = BM_Load<media::decode_wmf>;
const auto BM_EmfLoad = BM_Load<media::decode_emf>;

BENCHMARK_CAPTURE(BM_WmfLoad, clip_art, "wmf/libwmf/2doorvan.wmf")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WmfLoad, spreadsheet, "wmf/libwmf/cell.wmf")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WmfLoad, text, "wmf/libwmf/text.wmf")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EmfLoad, heaviest, "emf/libuemf/test_libuemf_ref30.emf")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EmfLoad, emf_plus_only, "emf/libuemf/test_libuemf_p_ref.emf")
    ->Unit(benchmark::kMillisecond);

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
