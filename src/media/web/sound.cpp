// Sounds in the browser: the WAV file is read and its header checked as on the desktop
// (sound_file.hpp), so that a missing or broken file raises the same messages, then the page's Web
// Audio plays it without waiting for its end. A new sound cuts off the one that plays.
#include <chrono>
#include <emscripten.h>
#include <optional>
#include <string>

#include "media/sound.hpp"
#include "media/sound_file.hpp"

// clang-format off
EM_JS(void, js_play_sound, (const char* name, const void* bytes, int length, int ms),
      { soranika.sound.playSound(UTF8ToString(name), HEAPU8.slice(bytes, bytes + length), ms); });
EM_JS(void, js_stop_sound, (), { soranika.sound.stopSound(); });
// clang-format on

namespace media {

struct SoundPlayer::Impl {
    std::chrono::steady_clock::time_point until{};
};

SoundPlayer::SoundPlayer() : m_impl(std::make_unique<Impl>()) {}
SoundPlayer::~SoundPlayer() = default;

void SoundPlayer::play(const std::string& native_path) {
    stop();
    const std::string bytes = read_sound_file(native_path);
    const std::optional<WavHeader> header = read_wav_header(bytes);
    if (!header) throw cannot_play_sound(native_path);
    const long long ms = header->length_ms();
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
