/*
 * Gives a test its own folder tree under the system's temporary directory and runs the program
 * with the start folder in it as working directory. The constructor only prepares files, so a test
 * calls start() or create() before load() or time_attack_on(), which use the living program.
 * Question sets are written as code page 932 bytes into the sets folder, and the path returned is
 * what load() takes.
 */
#include "program_fixture.hpp"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <unistd.h>

namespace soranika_test {

namespace fs = std::filesystem;

ProgramTest::ProgramTest() {
    // Sounds go nowhere: tests that listen to them set their own driver first.
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    std::random_device random;
    // The process id and a random number keep parallel test runs from sharing a folder, which
    // one's clean-up would delete under the other.
    m_root = fs::temp_directory_path() /
             ("soranika-test-" + std::to_string(::getpid()) + "-" + std::to_string(random()));
    fs::create_directories(start_dir());
    fs::create_directories(sets_dir());
    const fs::path demo = fs::path(SORANIKA_SOURCE_DIR) / "demo";
    for (const char* name :
         {"mascot.bmp", "maru1.bmp", "batu1.bmp", "maru1.wav", "batu1.wav", "chime.wav"})
        fs::copy_file(demo / name, start_dir() / name);
    m_previous_cwd = fs::current_path();
    fs::current_path(start_dir());
}

ProgramTest::~ProgramTest() {
    // The program ends while its working directory still exists; only then is the directory left
    // and deleted.
    program.reset();
    fs::current_path(m_previous_cwd);
    // With an error code remove_all reports failure without throwing, which in a destructor would
    // end the test process.
    std::error_code ignored;
    fs::remove_all(m_root, ignored);
}

void ProgramTest::create() {
    program = std::make_unique<app::Program>(driver);
}

void ProgramTest::start() {
    create();
    program->app.start();
}

std::string ProgramTest::write_file(const std::string& name, const std::string& bytes) {
    const fs::path path = sets_dir() / name;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
}

std::string ProgramTest::bytes_of(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

std::string ProgramTest::write_set(const std::string& name, const std::string& title_utf8,
                                   const std::vector<Question>& questions,
                                   const std::string& line_end) {
    std::string bytes = S(title_utf8) + line_end;
    // Eight lines a question after the title, so two questions make 17; an empty attachment still
    // writes its line end, which keeps later fields in place.
    for (const Question& q : questions)
        for (const std::string* field : {&q.question, &q.answer, &q.choice1, &q.choice2, &q.choice3,
                                         &q.correct, &q.question_attachment, &q.answer_attachment})
            bytes += S(*field) + line_end;
    return write_file(name, bytes);
}

std::string ProgramTest::write_numbered_set(const std::string& name, int n,
                                            const std::string& correct) {
    return write_set(name, "れんしゅう", numbered_questions(n, correct));
}

void ProgramTest::load(const std::string& path) {
    // Queued before the click, since the click itself opens the dialog.
    driver.answer_dialog(path);
    driver.click(f().Button4);
}

void ProgramTest::time_attack_on() {
    driver.click(f().Button7);
    driver.select(p().Form5->RadioGroup1, 1);
    driver.close(*p().Form5);
}

std::vector<std::string> ProgramTest::lines(const toolkit::Memo& memo) {
    std::vector<std::string> result;
    for (const auto& line : memo.lines()) result.push_back(U(line));
    return result;
}

} // namespace soranika_test
