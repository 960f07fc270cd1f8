// Sounds in the browser: the WAV file is read and checked here, so that a missing or broken
// file raises the same messages as on the desktop, then the page's Web Audio plays it without
// waiting for its end. A new sound cuts off the one that plays.
#include <chrono>
#include <emscripten.h>
#include <fstream>
#include <iterator>
#include <string>

#include "files/paths.hpp"
#include "media/sound.hpp"

// clang-format off
EM_JS(void, js_play_sound, (const char* name, const void* bytes, int length, int ms),
      { SoranikaPage.playSound(UTF8ToString(name), HEAPU8.slice(bytes, bytes + length), ms); });
EM_JS(void, js_stop_sound, (), { SoranikaPage.stopSound(); });
// clang-format on

namespace media {
namespace {

SoundError cannot_open(const std::string& path) {
    return SoundError("サウンド ファイル " + files::display_path(path) + " を開けません");
}

SoundError cannot_play(const std::string& path) {
    return SoundError("サウンド ファイル " + files::display_path(path) + " は再生できません");
}

std::uint32_t le(const std::string& s, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(s[at + i]);
    return v;
}

// The length in milliseconds of a RIFF WAVE file's sound, or -1 when it is none: it needs a
// format chunk with a rate and channels, and a data chunk.
long long wav_length_ms(const std::string& s) {
    if (s.size() < 12 || s.compare(0, 4, "RIFF") != 0 || s.compare(8, 4, "WAVE") != 0) return -1;
    std::uint32_t bytes_per_second = 0;
    for (std::size_t at = 12; at + 8 <= s.size();) {
        const std::string id = s.substr(at, 4);
        const std::uint64_t size = le(s, at + 4, 4);
        if (id == "fmt " && size >= 16 && at + 8 + 16 <= s.size()) {
            if (le(s, at + 10, 2) == 0 || le(s, at + 12, 4) == 0) return -1;
            bytes_per_second = le(s, at + 16, 4);
        } else if (id == "data") {
            if (bytes_per_second == 0) return -1;
            const std::uint64_t data = std::min<std::uint64_t>(size, s.size() - at - 8);
            return static_cast<long long>(data * 1000 / bytes_per_second);
        }
        at += 8 + size + (size & 1);
    }
    return -1;
}

} // namespace

struct SoundPlayer::Impl {
    std::chrono::steady_clock::time_point until{};
};

SoundPlayer::SoundPlayer() : m_impl(std::make_unique<Impl>()) {}
SoundPlayer::~SoundPlayer() = default;

void SoundPlayer::play(const std::string& native_path) {
    stop();
    const auto found = files::find_existing(native_path);
    std::ifstream in(found.value_or(native_path), std::ios::binary);
    if (!found || !in) throw cannot_open(native_path);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const long long ms = wav_length_ms(bytes);
    if (ms < 0) throw cannot_play(native_path);
    const auto slash = native_path.find_last_of('/');
    const std::string name = native_path.substr(slash == std::string::npos ? 0 : slash + 1);
    js_play_sound(name.c_str(), bytes.data(), int(bytes.size()), int(ms));
    m_impl->until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
}

void SoundPlayer::stop() {
    js_stop_sound();
    m_impl->until = {};
}

bool SoundPlayer::playing() const {
    return std::chrono::steady_clock::now() < m_impl->until;
}

} // namespace media
