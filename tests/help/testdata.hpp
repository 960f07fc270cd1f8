#pragma once
// Reading the real help files of the shared test data, and skipping when they are absent.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace help::testing {

inline std::filesystem::path testdata(const std::string& relative) {
    return std::filesystem::path(SORANIKA_TESTDATA_DIR) / "hlp" / relative;
}

inline std::filesystem::path demo_help() {
    return std::filesystem::path(SORANIKA_SOURCE_DIR) / "demo" / "soranika.HLP";
}

inline std::string read_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

} // namespace help::testing

// Skips the test, with a message, when a third-party sample is not there.
#define SKIP_WITHOUT(path)                                                                         \
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "test data missing: " << (path)
