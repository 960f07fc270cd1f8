// The chime of a three-choice count that runs out, recorded by SDL's disk audio driver. Its own
// program, so that the driver is chosen before anything opens a sound device.
#include "program_fixture.hpp"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <unistd.h>

namespace soranika_test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

fs::path recording() {
    return fs::temp_directory_path() / ("soranika-chime-" + std::to_string(::getpid()) + ".raw");
}

// Whether the recording holds anything but silence yet; the driver writes in real time.
bool sound_recorded_within(std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    do {
        std::ifstream in(recording(), std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), {}};
        if (bytes.find_first_not_of('\0') != std::string::npos) return true;
        std::this_thread::sleep_for(50ms);
    } while (std::chrono::steady_clock::now() < until);
    return false;
}

class ChimeTest : public ProgramTest {};

TEST_F(ChimeTest, PlaysOnlyWhenTheRunOutShowsTheRightChoice) {
    start();
    driver.click(f().Button7);
    driver.select(p().Form5->RadioGroup1, 1);
    driver.type(p().Form5->SpinEdit1, S("1"));
    driver.click(p().Form5->Button1);
    Question without_right_choice, with_right_choice;
    without_right_choice.correct = "0";
    with_right_choice.correct = "3";
    load(write_set("set.txt", "t", {without_right_choice, with_right_choice, Question{}}));
    driver.click(f().CheckBox1);

    driver.tick(f().Timer1);
    EXPECT_TRUE(p().run.AllCorrect);
    EXPECT_FALSE(sound_recorded_within(300ms));

    driver.click(f().Button1);
    driver.tick(f().Timer1);
    EXPECT_FALSE(p().run.AllCorrect);
    EXPECT_TRUE(sound_recorded_within(5s));
    EXPECT_TRUE(errors().empty());
}

} // namespace
} // namespace soranika_test

int main(int argc, char** argv) {
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", soranika_test::recording().c_str(), 1);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    std::filesystem::remove(soranika_test::recording());
    return result;
}
