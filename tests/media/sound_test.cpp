// The sound player against SDL's disk driver (which records what is played, in real time), the
// dummy driver, a device that cannot be opened, and real and broken WAV files.
#include "media/sound.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using media::SoundError;
using media::SoundPlayer;

// The player opens its device as 44100 Hz 16-bit stereo, so a WAV in that format reaches the
// disk driver's output sample for sample.
constexpr int kRate = 44100;

void put_u32(std::ofstream& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.put(static_cast<char>(v >> (8 * i)));
}
void put_u16(std::ofstream& out, std::uint16_t v) {
    out.put(static_cast<char>(v));
    out.put(static_cast<char>(v >> 8));
}

// A 16-bit PCM stereo WAV of the given interleaved samples.
void write_wav(const fs::path& path, const std::vector<std::int16_t>& samples) {
    std::ofstream out(path, std::ios::binary);
    const auto data_bytes = static_cast<std::uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    put_u32(out, 36 + data_bytes);
    out.write("WAVEfmt ", 8);
    put_u32(out, 16);
    put_u16(out, 1);
    put_u16(out, 2);
    put_u32(out, kRate);
    put_u32(out, kRate * 4);
    put_u16(out, 4);
    put_u16(out, 16);
    out.write("data", 4);
    put_u32(out, data_bytes);
    for (std::int16_t s : samples) put_u16(out, static_cast<std::uint16_t>(s));
}

// Stereo frames that are never silent and tell their sound and position apart: left counts up
// from `base`, right is its negation.
std::vector<std::int16_t> marked_frames(int frames, int base) {
    std::vector<std::int16_t> samples;
    for (int i = 0; i < frames; ++i) {
        const auto v = static_cast<std::int16_t>(base + i % 1000);
        samples.push_back(v);
        samples.push_back(static_cast<std::int16_t>(-v));
    }
    return samples;
}

std::vector<std::int16_t> read_samples(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
    std::vector<std::int16_t> samples(bytes.size() / 2);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<std::int16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                               static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
    return samples;
}

// The recorded samples with the silence before the first sound and after the last removed.
std::vector<std::int16_t> sounding_part(const std::vector<std::int16_t>& out) {
    auto first = std::find_if(out.begin(), out.end(), [](std::int16_t s) { return s != 0; });
    auto last = std::find_if(out.rbegin(), out.rend(), [](std::int16_t s) { return s != 0; });
    if (first == out.end()) return {};
    return {first, last.base()};
}

// Waits until the player has played everything, bounded so that a fault cannot hang the test.
void wait_until_done(const SoundPlayer& player, std::chrono::milliseconds limit = 10s) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (player.playing() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(10ms);
    EXPECT_FALSE(player.playing()) << "still playing after " << limit.count() << " ms";
    std::this_thread::sleep_for(100ms); // the last buffer is written after it was taken
}

class SoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/soranika-sound-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        record = dir / "out.raw";
        use_driver("disk");
        setenv("SDL_DISKAUDIOFILE", record.c_str(), 1);
    }
    void TearDown() override {
        unsetenv("SDL_AUDIODRIVER");
        unsetenv("SDL_DISKAUDIOFILE");
        fs::remove_all(dir);
    }
    static void use_driver(const char* name) { setenv("SDL_AUDIODRIVER", name, 1); }

    fs::path dir;
    fs::path record;
};

TEST_F(SoundTest, PlayedSamplesReachTheDeviceUnchanged) {
    const auto sound = marked_frames(kRate / 5, 1);
    write_wav(dir / "a.wav", sound);
    {
        SoundPlayer player;
        player.play(dir / "a.wav");
        EXPECT_TRUE(player.playing());
        wait_until_done(player);
    } // closing the device flushes the recording
    EXPECT_EQ(sounding_part(read_samples(record)), sound);
}

TEST_F(SoundTest, SecondPlayCutsOffTheFirstAndStartsFromItsBeginning) {
    const auto first = marked_frames(kRate, 1000);
    const auto second = marked_frames(kRate / 4, -5000);
    write_wav(dir / "first.wav", first);
    write_wav(dir / "second.wav", second);
    {
        SoundPlayer player;
        player.play(dir / "first.wav");
        std::this_thread::sleep_for(250ms);
        player.play(dir / "second.wav");
        wait_until_done(player);
    }
    const auto heard = sounding_part(read_samples(record));
    ASSERT_GT(heard.size(), second.size());
    const std::size_t cut = heard.size() - second.size();
    EXPECT_LT(cut, first.size()) << "the first sound was not cut off";
    EXPECT_TRUE(std::equal(heard.begin(), heard.begin() + cut, first.begin()));
    EXPECT_TRUE(std::equal(heard.begin() + cut, heard.end(), second.begin()));
}

TEST_F(SoundTest, StopEndsTheSound) {
    const auto sound = marked_frames(kRate, 1);
    write_wav(dir / "a.wav", sound);
    {
        SoundPlayer player;
        player.play(dir / "a.wav");
        std::this_thread::sleep_for(150ms);
        player.stop();
        EXPECT_FALSE(player.playing());
        std::this_thread::sleep_for(100ms);
    }
    const auto heard = sounding_part(read_samples(record));
    EXPECT_GT(heard.size(), 0u);
    EXPECT_LT(heard.size(), sound.size());
    EXPECT_TRUE(std::equal(heard.begin(), heard.end(), sound.begin()));
}

// Without a device (no SDL driver at all, or a device that does not open) the sound plays
// silently: no error, and it counts as playing for its length.
TEST_F(SoundTest, PlaysSilentlyWithoutADevice) {
    write_wav(dir / "a.wav", marked_frames(kRate / 5, 1));
    for (const char* driver : {"no-such-driver", "disk", "dummy"}) {
        SCOPED_TRACE(driver);
        use_driver(driver);
        // The disk driver cannot create its recording in a missing folder: the open fails.
        setenv("SDL_DISKAUDIOFILE", (dir / "missing" / "out.raw").c_str(), 1);
        SoundPlayer player;
        EXPECT_NO_THROW(player.play(dir / "a.wav"));
        EXPECT_TRUE(player.playing());
        wait_until_done(player, 5s);
        EXPECT_NO_THROW(player.play(dir / "a.wav"));
        EXPECT_TRUE(player.playing());
        player.stop();
        EXPECT_FALSE(player.playing());
    }
}

TEST_F(SoundTest, UnopenableFileThrowsWithItsPath) {
    fs::create_directory(dir / "folder.wav");
    ASSERT_EQ(mkfifo((dir / "fifo.wav").c_str(), 0600), 0);
    for (const std::string name : {"missing.wav", "folder.wav", "fifo.wav"}) {
        SCOPED_TRACE(name);
        SoundPlayer player;
        const std::string path = (dir / name).string();
        try {
            player.play(path);
            ADD_FAILURE() << "no error";
        } catch (const SoundError& e) {
            EXPECT_EQ(std::string(e.what()), "サウンド ファイル " + path + " を開けません");
        }
    }
}

TEST_F(SoundTest, NameInCodePage932IsShownDecoded) {
    SoundPlayer player;
    try {
        player.play(dir / "\x83\x5c\x83\x89.wav"); // ソラ in code page 932 bytes
        ADD_FAILURE() << "no error";
    } catch (const SoundError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "サウンド ファイル " + dir.string() + "/ソラ.wav を開けません");
    }
}

TEST_F(SoundTest, FileThatIsNotAWavThrows) {
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty.wav", ""},
        {"text.wav", "これはテキストです\n"},
        {"header-only.wav", std::string("RIFF\x24\0\0\0WAVEfmt ", 16)},
        {"no-data.wav", std::string("RIFF\x04\0\0\0WAVE", 12)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(dir / c.name, std::ios::binary) << c.bytes;
        SoundPlayer player;
        const std::string path = (dir / c.name).string();
        try {
            player.play(path);
            ADD_FAILURE() << "no error";
        } catch (const SoundError& e) {
            EXPECT_EQ(std::string(e.what()), "サウンド ファイル " + path + " は再生できません");
        }
        EXPECT_FALSE(player.playing());
    }
}

TEST_F(SoundTest, OwnDemoSoundsPlay) {
    use_driver("dummy");
    SoundPlayer player;
    for (const char* name : {"maru1.wav", "batu1.wav", "chime.wav"}) {
        SCOPED_TRACE(name);
        EXPECT_NO_THROW(player.play(fs::path(SORANIKA_SOURCE_DIR) / "demo" / name));
        EXPECT_TRUE(player.playing());
    }
}

// Real files from other programs: the good ones play; the odd ones either play or fail with our
// message; the truncated ones fail.
class RealWavTest : public SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        use_driver("dummy");
        root = fs::path(SORANIKA_TESTDATA_DIR) / "wav";
        if (!fs::exists(root)) GTEST_SKIP() << "no test data at " << root;
    }
    fs::path root;
};

TEST_F(RealWavTest, GoodFilesPlay) {
    std::vector<fs::path> good{
        root / "python-testsuite/pluck-pcm8.wav", root / "python-testsuite/pluck-pcm16.wav",
        root / "python-testsuite/pluck-pcm24.wav", root / "python-testsuite/pluck-pcm32.wav"};
    for (const auto& entry : fs::directory_iterator(root / "alsa-utils")) good.push_back(entry);
    SoundPlayer player;
    for (const auto& path : good) {
        SCOPED_TRACE(path);
        EXPECT_NO_THROW(player.play(path));
        EXPECT_TRUE(player.playing());
    }
}

TEST_F(RealWavTest, BrokenFilesThrow) {
    for (const char* name : {"scipy/test-44100Hz-le-1ch-4bytes-incomplete-chunk.wav",
                             "scipy/test-44100Hz-le-1ch-4bytes-early-eof-no-data.wav"}) {
        SCOPED_TRACE(name);
        SoundPlayer player;
        EXPECT_THROW(player.play(root / name), SoundError);
    }
}

TEST_F(RealWavTest, QuestionableFilesPlayOrFailCleanly) {
    SoundPlayer player;
    for (const auto& folder : {"scipy", "python-testsuite"}) {
        for (const auto& entry : fs::directory_iterator(root / folder)) {
            SCOPED_TRACE(entry.path());
            try {
                player.play(entry.path());
            } catch (const SoundError& e) {
                EXPECT_NE(std::string(e.what()).find(entry.path().string()), std::string::npos);
            }
        }
    }
}

} // namespace
