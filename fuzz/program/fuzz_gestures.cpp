// Random gesture runs over the whole program: the bytes make a start folder and question sets,
// then a sequence of presses, typing, ticks and dialog answers; the checker's rules must hold
// after every gesture.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "app/program.hpp"
#include "invariants.hpp"
#include "player.hpp"
#include "screen.hpp"
#include "toolkit/testing/driver.hpp"
#include "world.hpp"

namespace {
std::filesystem::path g_root;
std::filesystem::path g_home;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // No sound device at all: sounds play silently, and no audio thread is started and
    // stopped for every run.
    ::setenv("SDL_AUDIODRIVER", "none", 1);
    g_home = std::filesystem::current_path();
    g_root = std::filesystem::temp_directory_path() /
             ("soranika-gestures-" + std::to_string(::getpid()));
    // libFuzzer may end the process in the middle of a run (a time limit, a crash's report):
    // the run's folder goes with it.
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(g_root, ignored);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    gestures::Bytes bytes(data, size);
    gestures::World world(g_root, bytes);
    // The program takes its start folder from the folder it starts in.
    std::filesystem::current_path(world.start_folder());
    {
        toolkit::testing::Driver driver;
        app::Program program(driver);
        program.app.start();
        gestures::DriverScreen screen(driver);
        const gestures::Player* played = nullptr;
        gestures::Checker checker(
            program, screen, [&](const std::string& rule, const std::string& detail) {
                std::fprintf(stderr, "rule %s broken: %s\ngestures:", rule.c_str(), detail.c_str());
                if (played != nullptr)
                    for (const auto& name : played->log())
                        std::fprintf(stderr, " %s,", name.c_str());
                std::fprintf(stderr, "\n");
                std::abort();
            });
        gestures::Player player(program, screen, world, checker);
        played = &player;
        player.play(bytes, 300);
        if (std::getenv("GESTURES_LOG") != nullptr) { // what a kept input plays, for a reader
            for (const auto& name : player.log()) std::fprintf(stderr, "%s, ", name.c_str());
            std::fprintf(stderr, "[%zu error boxes]\n", driver.error_boxes.size());
            for (const auto& text : driver.error_texts_utf8())
                std::fprintf(stderr, "  %s\n", text.c_str());
        }
    }
    std::filesystem::current_path(g_home);
    return 0;
}
