// Gesture runs that once broke a rule or crashed, kept as their bytes in gesture_runs/: each is
// played again on the headless driver with every rule checked after every gesture.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/program.hpp"
#include "invariants.hpp"
#include "player.hpp"
#include "screen.hpp"
#include "toolkit/testing/driver.hpp"
#include "world.hpp"

namespace {

namespace fs = std::filesystem;

const fs::path kRuns = fs::path(SORANIKA_SOURCE_DIR) / "tests/app/gesture_runs";

std::vector<std::string> run_names() {
    std::vector<std::string> names;
    // Without the folder the list is empty and no test is made.
    if (fs::is_directory(kRuns))
        for (const auto& entry : fs::directory_iterator(kRuns))
            if (entry.path().extension() == ".run")
                names.push_back(entry.path().filename().string());
    // Directory order is unspecified; sorting keeps the order of the tests the same everywhere.
    std::sort(names.begin(), names.end());
    return names;
}

// The parameter is a run's file name, extension included.
class GestureRun : public ::testing::TestWithParam<std::string> {};

TEST_P(GestureRun, KeepsEveryRule) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::ifstream in(kRuns / GetParam(), std::ios::binary);
    const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    gestures::Bytes bytes(reinterpret_cast<const std::uint8_t*>(data.data()), data.size());
    // Later tests in this process need the old folder back, so it is remembered before the run
    // moves into the world's start folder.
    const fs::path home = fs::current_path();
    gestures::World world(
        fs::temp_directory_path() / ("soranika-run-" + std::to_string(::getpid())), bytes);
    fs::current_path(world.start_folder());
    {
        // The inner scope ends the player, program and driver before the folder is changed back.
        toolkit::testing::Driver driver;
        app::Program program(driver);
        program.app.start();
        gestures::DriverScreen screen(driver);
        gestures::Checker checker(program, screen,
                                  [](const std::string& rule, const std::string& detail) {
                                      ADD_FAILURE() << "rule " << rule << ": " << detail;
                                  });
        gestures::Player player(program, screen, world, checker);
        player.play(bytes, 300);
    }
    fs::current_path(home);
}

// GoogleTest allows only letters, digits and underscores in these names, so "close-twice.run"
// becomes "close_twice". Two files that differ only in replaced characters would clash.
INSTANTIATE_TEST_SUITE_P(Kept, GestureRun, ::testing::ValuesIn(run_names()), [](const auto& info) {
    std::string name = fs::path(info.param).stem().string();
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
});
// With no runs kept the suite is empty, which GoogleTest would otherwise report as a failure.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(GestureRun);

} // namespace
