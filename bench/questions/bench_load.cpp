// Loading a 200-question set (about 60 KB): the whole load after the file dialog has returned,
// against the bare cost of reading the file's bytes.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include "app/program.hpp"
#include "state/main_window.hpp"
#include "text/sjis.hpp"
#include "toolkit/testing/driver.hpp"

namespace {

namespace fs = std::filesystem;

// A start folder with the demo's mascot and a 200-question set in code page 932.
struct Scene {
    // The process id keeps the folders of two simultaneous runs apart.
    fs::path folder = fs::temp_directory_path() / ("soranika-bench-" + std::to_string(getpid()));
    std::string set_path = (folder / "big.txt").string();

    // Writes a title line and then eight lines per question, empty fields included: 1 + 200 * 8 =
    // 1601 lines, each ended by CR LF.
    Scene() {
        fs::create_directories(folder);
        fs::copy_file(fs::path(SORANIKA_SOURCE_DIR) / "demo/mascot.bmp", folder / "mascot.bmp",
                      fs::copy_options::overwrite_existing);
        std::string bytes = text::sjis("ひゃくもん れんしゅう") + "\r\n";
        for (int i = 1; i <= 200; ++i) {
            const std::string n = std::to_string(i);
            for (const std::string& field : std::initializer_list<std::string>{
                     "「" + n +
                         "」ばんめの もんだいです。つぎの かんじを こえに だして よみましょう。"
                         "ゆっくりで いいよ：山川草木、日月火水木金土",
                     "こたえは やま・かわ・くさ・き、ひ・つき・ひ・みず・き・きん・つち です。よく "
                     "できました！",
                     "やまかわくさき", "さんせんそうもく", "やまかわそうもく", "1", "", ""})
                bytes += text::sjis(field) + "\r\n";
        }
        std::ofstream(set_path, std::ios::binary) << bytes;
        // This changes the working directory of the whole process, so relative paths resolve in
        // the scene's folder from here on.
        fs::current_path(folder);
    }
    ~Scene() {
        // With an error code remove_all reports failure without a filesystem_error, which would
        // end the program if it left a destructor.
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
};

// Built on the first call and shared by both benchmarks, so the files are written once however
// often the library reruns a function; the folder goes at exit.
Scene& scene() {
    static Scene instance;
    return instance;
}

void BM_ReadFileBytes(benchmark::State& state) {
    for (auto _ : state) {
        // The bare cost: open, size, one read into a string of that size.
        std::ifstream in(scene().set_path, std::ios::binary | std::ios::ate);
        // The file was opened at its end, so tellg gives its size; the seek back to 0 must come
        // before the read.
        std::string bytes(static_cast<std::size_t>(in.tellg()), '\0');
        in.seekg(0);
        in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(state.iterations() * fs::file_size(scene().set_path));
}
BENCHMARK(BM_ReadFileBytes);

void BM_LoadQuestionSet(benchmark::State& state) {
    toolkit::testing::Driver driver;
    // Called for its side effect: the folder and working directory are in place before the program
    // starts, and outside the timed loop, even when this benchmark runs alone.
    scene();
    app::Program program(driver);
    program.app.start();
    for (auto _ : state) {
        // Each click needs its own answer, handed over beforehand because user_click leaves no
        // chance to give one midway.
        driver.answer_dialog(scene().set_path);
        program.Form1->Button4.user_click();
    }
    // Checked after the loop to stay out of the timing; a load that failed early would otherwise
    // pass for a fast one. The question count reflects the last load only.
    if (!driver.error_boxes.empty()) state.SkipWithError("the load showed an error box");
    if (program.quiz.QuestionCount != 200) state.SkipWithError("not 200 questions");
    state.SetBytesProcessed(state.iterations() * fs::file_size(scene().set_path));
}
BENCHMARK(BM_LoadQuestionSet);

} // namespace

BENCHMARK_MAIN();
