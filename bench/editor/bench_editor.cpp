// The desktop editor with its Qt window, against the goal of 50 ms each: opening a 200-question
// set (its list, the first question's fields and preview, the findings with every attachment
// looked at), saving it (the old file kept as the backup), and opening a 200-row spreadsheet;
// and a 10,000-row spreadsheet, which is refused with a message rather than read.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "editor/editor.hpp"
#include "text/sjis.hpp"
#include "toolkit/error.hpp"
#include "toolkit/qt/platform.hpp"

namespace {

namespace fs = std::filesystem;

// The fields of question i, as a teacher's set has them: every tenth question with a picture.
std::vector<std::string> fields(int i) {
    const std::string n = std::to_string(i);
    return {"「" + n +
                "」ばんめの もんだいです。つぎの かんじを こえに だして よみましょう：山川草木",
            "こたえは やま・かわ・くさ・き です。よく できました！",
            "やまかわくさき " + n,
            "さんせんそうもく",
            "やまかわそうもく",
            std::to_string(i % 3 + 1),
            i % 10 == 0 ? "hoshi.bmp" : "",
            ""};
}

std::string csv_cell(const std::string& s) {
    return s.find(',') == std::string::npos ? s : "\"" + s + "\"";
}

struct Scene {
    fs::path folder =
        fs::temp_directory_path() / ("soranika-editor-bench-" + std::to_string(getpid()));
    std::string set_path = (folder / "hyakumon.txt").string();
    std::string csv_path = (folder / "hyakumon.csv").string();
    std::string big_csv_path = (folder / "ichiman.csv").string();

    Scene() {
        fs::create_directories(folder);
        fs::copy_file(fs::path(SORANIKA_SOURCE_DIR) / "demo/hoshi.bmp", folder / "hoshi.bmp",
                      fs::copy_options::overwrite_existing);
        std::string set = text::sjis("ひゃくもん れんしゅう") + "\r\n";
        std::string csv = text::sjis("もんだい,こたえ,えらび1,えらび2,えらび3,せいかい,え,え\r\n");
        for (int i = 1; i <= 200; ++i) {
            std::string row;
            for (const std::string& field : fields(i)) {
                set += text::sjis(field) + "\r\n";
                row += (row.empty() ? "" : ",") + csv_cell(text::sjis(field));
            }
            csv += row + "\r\n";
        }
        std::ofstream(set_path, std::ios::binary) << set;
        std::ofstream(csv_path, std::ios::binary) << csv;
        std::ofstream big(big_csv_path, std::ios::binary);
        for (int i = 0; i < 10000; ++i) big << "q" << i << ",a,b,c,d,1,,\r\n";
    }
    ~Scene() { fs::remove_all(folder); }
};

// One editor window for every benchmark, shown as the program shows it.
struct Window {
    toolkit::qt::QtPlatform platform;
    editor::Editor editor{platform};
    Window() { editor.app.start(); }
};

Window& window() {
    static Window w;
    return w;
}

// Opening a set file or a spreadsheet with the same 200 questions.
void Opening(benchmark::State& state, std::string Scene::*file) {
    Scene scene;
    editor::Editor& e = window().editor;
    for (auto _ : state) {
        e.open(scene.*file);
        QApplication::processEvents();
    }
    state.counters["questions"] = e.document.count();
    state.counters["findings"] = double(e.findings.size());
}
BENCHMARK_CAPTURE(Opening, A200QuestionSet, &Scene::set_path)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Opening, A200RowCsv, &Scene::csv_path)->Unit(benchmark::kMillisecond);

void SavingA200QuestionSet(benchmark::State& state) {
    Scene scene;
    editor::Editor& e = window().editor;
    e.open(scene.set_path);
    for (auto _ : state) {
        e.save_to(scene.set_path);
        QApplication::processEvents();
    }
    state.counters["bytes"] = double(fs::file_size(scene.set_path));
}
BENCHMARK(SavingA200QuestionSet)->Unit(benchmark::kMillisecond);

void RefusingA10000RowCsv(benchmark::State& state) {
    Scene scene;
    editor::Editor& e = window().editor;
    std::size_t message = 0;
    for (auto _ : state) {
        try {
            e.open(scene.big_csv_path);
            state.SkipWithError("a 10,000-row table was read");
            break;
        } catch (const toolkit::Error& error) {
            message = error.message().size();
        }
    }
    state.counters["message_bytes"] = double(message);
}
BENCHMARK(RefusingA10000RowCsv)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication qt_app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
