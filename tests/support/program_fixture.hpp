#pragma once
// A fresh program on the headless driver, started in a temporary folder that holds the demo's
// media files, with helpers to write question sets in code page 932 and to load them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/program.hpp"
#include "question.hpp"
#include "run/run.hpp"
#include "state/main_window.hpp"
#include "state/settings_window.hpp"
#include "state/viewer_windows.hpp"
#include "text/sjis.hpp"
#include "toolkit/testing/driver.hpp"

namespace soranika_test {

class ProgramTest : public ::testing::Test {
protected:
    ProgramTest();
    ~ProgramTest() override;

    // Creates the program (its start-up runs the main window's creation handler) and shows
    // the main window, as the event loop would.
    void start();
    // Only creates it, for tests of what start-up leaves before the window shows.
    void create();

    app::Program& p() { return *program; }
    state::TForm1& f() { return *program->Form1; }

    // Files in the folder where question sets live (not the start folder).
    std::filesystem::path sets_dir() const { return m_root / "sets"; }
    std::filesystem::path start_dir() const { return m_root / "start"; }
    std::string write_file(const std::string& name, const std::string& bytes);
    // The bytes of any file, to compare what was saved.
    static std::string bytes_of(const std::filesystem::path& path);
    std::string write_set(const std::string& name, const std::string& title_utf8,
                          const std::vector<Question>& questions,
                          const std::string& line_end = "\r\n");
    // A set of n numbered questions (numbered_questions), titled "れんしゅう".
    std::string write_numbered_set(const std::string& name, int n,
                                   const std::string& correct = "1");

    // Chooses the file in the load's dialog and clicks "もんだいえらび".
    void load(const std::string& path);
    // Switches the time attack on as a child does: "ﾀｲﾑｱﾀｯｸ" opens the settings window, its
    // radio group chooses the countdown, and the title bar's close box hides the window.
    void time_attack_on();

    static text::Sjis S(const std::string& utf8) { return text::sjis(utf8); }
    static std::string U(const text::Sjis& sjis) { return text::to_utf8(sjis); }
    static std::vector<std::string> lines(const toolkit::Memo& memo);
    std::vector<std::string> errors() const { return driver.error_texts_utf8(); }

    toolkit::testing::Driver driver;
    std::unique_ptr<app::Program> program;

private:
    std::filesystem::path m_root;
    std::filesystem::path m_previous_cwd;
};

} // namespace soranika_test
