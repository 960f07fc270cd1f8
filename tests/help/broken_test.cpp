// Truncated and bit-flipped copies of real help files: each opens or fails with a message,
// and what opens says where it is damaged.
#include <gtest/gtest.h>

#include <random>

#include "help/help_file.hpp"
#include "testdata.hpp"

namespace help {
namespace {

// Opens the bytes, decodes every topic and the keyword index; returns how many things were
// found damaged (a refusal, a problem on opening, a damaged topic or index).
int exercise(const std::string& bytes) {
    int failures = 0;
    try {
        HelpFile file = HelpFile::from_bytes(bytes);
        failures += static_cast<int>(file.problems().size());
        for (std::size_t i = 0; i < file.topic_count(); ++i) {
            Topic topic = file.topic(i);
            for (const Paragraph& p : topic.paragraphs) failures += !p.damage.empty();
        }
        try {
            file.keywords();
        } catch (const FormatError& e) {
            ++failures;
        }
    } catch (const FormatError& e) {
        EXPECT_STRNE(e.what(), "");
        ++failures;
    }
    return failures;
}

class BrokenCopies : public ::testing::TestWithParam<std::string> {
protected:
    std::string original() {
        std::filesystem::path path =
            GetParam() == "demo" ? testing::demo_help() : testing::testdata(GetParam());
        if (!std::filesystem::exists(path)) return {};
        return testing::read_bytes(path);
    }
};

TEST_P(BrokenCopies, TruncatedCopiesFailCleanly) {
    std::string bytes = original();
    if (bytes.empty()) GTEST_SKIP() << "test data missing: " << GetParam();
    std::size_t step = std::max<std::size_t>(1, bytes.size() / 400);
    for (std::size_t size = 0; size < bytes.size(); size += step)
        EXPECT_GT(exercise(bytes.substr(0, size)), 0) << "truncated to " << size;
}

TEST_P(BrokenCopies, BitFlippedCopiesNeverCrash) {
    std::string bytes = original();
    if (bytes.empty()) GTEST_SKIP() << "test data missing: " << GetParam();
    std::mt19937 random(20240611);
    for (int round = 0; round < 400; ++round) {
        std::string copy = bytes;
        for (int flips = 1 + round % 4; flips > 0; --flips) {
            std::size_t at = random() % copy.size();
            copy[at] = static_cast<char>(copy[at] ^ (1 << random() % 8));
        }
        exercise(copy);
    }
}

INSTANTIATE_TEST_SUITE_P(Hlp, BrokenCopies,
                         ::testing::Values("winfile/winfile.hlp", "osfree-win16/mjb1.hlp",
                                           "osfree-win16/hlpdemo.hlp", "demo"),
                         [](const auto& info) {
                             std::string name = info.param;
                             return name.substr(name.find('/') + 1,
                                                name.find('.') - name.find('/') - 1);
                         });

} // namespace
} // namespace help
