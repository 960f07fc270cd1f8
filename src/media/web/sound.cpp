// Sounds in the browser: the WAV file is read and checked here, so that a missing or broken
// file raises the same messages as on the desktop, then the page's Web Audio plays it without
// waiting for its end. A new sound cuts off the one that plays.
#include <algorithm>
#include <chrono>
#include <emscripten.h>
#include <string>

#include "binary/byte_reader.hpp"
#include "media/sound.hpp"
#include "media/sound_file.hpp"

// clang-format off
EM_JS(void, js_play_sound, (const char* name, const void* bytes, int length, int ms),
      { SoranikaPage.playSound(UTF8ToString(name), HEAPU8.slice(bytes, bytes + length), ms); });
EM_JS(void, js_stop_sound, (), { SoranikaPage.stopSound(); });
// clang-format on

namespace media {
namespace {

// The length in milliseconds of a RIFF WAVE file's sound, or -1 when it is none: it needs a
// format chunk with a rate and channels, and a data chunk.
long long wav_length_ms(const std::string& s) try {
    binary::ByteReader r(s, "sound");
    if (r.take(4) != "RIFF") return -1;
    r.skip(4);
    if (r.take(4) != "WAVE") return -1;
    std::uint32_t bytes_per_second = 0;
    while (r.left() >= 8) {
        const std::string_view id = r.take(4);
        const std::uint64_t size = r.u32();
        const std::size_t start = r.pos();
        if (id == "fmt " && size >= 16) {
            r.skip(2); // format tag
            const std::uint16_t channels = r.u16();
            const std::uint32_t rate = r.u32();
            bytes_per_second = r.u32();
            if (channels == 0 || rate == 0) return -1;
        } else if (id == "data") {
            if (bytes_per_second == 0) return -1;
            const std::uint64_t data = std::min<std::uint64_t>(size, r.left());
            return static_cast<long long>(data * 1000 / bytes_per_second);
        }
        const std::uint64_t next = start + size + (size & 1);
        if (next > r.size()) return -1;
        r.seek(static_cast<std::size_t>(next));
    }
    return -1;
} catch (const binary::FormatError&) {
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
    const std::string bytes = read_sound_file(native_path);
    const long long ms = wav_length_ms(bytes);
    if (ms < 0) throw cannot_play_sound(native_path);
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
