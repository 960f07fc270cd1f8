// A right choice's sound reaches the sound device. SDL's disk driver records what is played,
// in real time; it must be chosen before the first sound of this test program plays.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include <unistd.h>

#include "run_script.hpp"

namespace soranika_test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const fs::path& recording() {
    static const fs::path path =
        fs::temp_directory_path() / ("soranika-choices-sound-" + std::to_string(::getpid()));
    return path;
}

class DiskAudio : public ::testing::Environment {
public:
    void SetUp() override {
        ::setenv("SDL_AUDIODRIVER", "disk", 1);
        ::setenv("SDL_DISKAUDIOFILE", recording().c_str(), 1);
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove(recording(), ignored);
    }
};

const auto* const disk_audio = ::testing::AddGlobalTestEnvironment(new DiskAudio);

// Whether anything but silence has been recorded, waiting up to two seconds for it.
bool sound_recorded() {
    const auto deadline = std::chrono::steady_clock::now() + 2s;
    do {
        std::ifstream in(recording(), std::ios::binary);
        for (char byte; in.get(byte);)
            if (byte != 0) return true;
        std::this_thread::sleep_for(20ms);
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
}

class ChoiceSoundTest : public RunTest {};

TEST_F(ChoiceSoundTest, RightClickPlaysMaru1) {
    start_with({"1", "1"});
    play("X");
    EXPECT_FALSE(fs::exists(recording())); // nothing has played yet
    play("1");
    ASSERT_TRUE(played("maru1.wav"));
    EXPECT_TRUE(sound_recorded());
    EXPECT_THAT(errors(), ::testing::IsEmpty());
}

} // namespace
} // namespace soranika_test
