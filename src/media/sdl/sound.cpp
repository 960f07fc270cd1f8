// The desktop's sound player, on SDL2. The device is opened once, in one fixed format, and every
// WAV is converted on the fly by an SDL_AudioStream inside the audio callback, so a second sound
// never reopens the device and a long sound costs no more memory than its file.
#include "media/sound.hpp"

#include "files/paths.hpp"
#include "media/sdl/sdl_api.hpp"
#include "media/sound_file.hpp"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>

namespace media {

namespace {

// The format the device is opened in. SDL converts it to whatever the hardware wants.
constexpr int kDeviceRate = 44100;
constexpr Uint8 kDeviceChannels = 2;
constexpr SDL_AudioFormat kDeviceFormat = AUDIO_S16SYS;
constexpr Uint16 kDeviceBufferFrames = 1024;

// How much of the decoded sound the callback hands to the converter at a time.
constexpr std::size_t kFeedBytes = 16384;

// Decoded samples as SDL_LoadWAV returns them, in the file's own format.
struct Wav {
    SDL_AudioSpec audio{};
    Uint8* data = nullptr;
    Uint32 length = 0;

    Wav() = default;
    Wav(const Wav&) = delete;
    Wav& operator=(const Wav&) = delete;
    ~Wav() { sdl::api()->FreeWAV(data); }

    std::chrono::nanoseconds duration() const {
        const std::size_t frame = SDL_AUDIO_BITSIZE(audio.format) / 8 * audio.channels;
        const double seconds = double(length / frame) / audio.freq;
        return std::chrono::nanoseconds(static_cast<std::int64_t>(seconds * 1e9));
    }
};

std::unique_ptr<Wav> decode(const std::string& path, const std::string& bytes) {
    if (sdl::api() == nullptr)
        throw SoundError("サウンド ライブラリ SDL2 が見つからないので " +
                         files::display_path(path) + " を再生できません");
    // SDL reads more kinds of damage as sound than the page's player would: both refuse what
    // the shared header check refuses.
    if (!read_wav_header(bytes)) throw cannot_play_sound(path);
    auto wav = std::make_unique<Wav>();
    SDL_RWops* rw = sdl::api()->RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (rw == nullptr ||
        sdl::api()->LoadWAV_RW(rw, 1, &wav->audio, &wav->data, &wav->length) == nullptr)
        throw cannot_play_sound(path);
    if (wav->audio.freq <= 0 || wav->audio.channels == 0) throw cannot_play_sound(path);
    return wav;
}

} // namespace

// The state shared with SDL's audio thread (guarded by SDL_LockAudioDevice) and the fallback
// clock for silent play when no device could be opened.
struct SoundPlayer::Impl {
    bool sdl_started = false;
    bool device_tried = false;
    SDL_AudioDeviceID device = 0;

    // Guarded by the device lock once the device is open.
    std::unique_ptr<Wav> wav;
    SDL_AudioStream* stream = nullptr;
    std::size_t fed = 0;
    bool flushed = false;

    std::chrono::steady_clock::time_point silent_until{};

    static void SDLCALL callback(void* self, Uint8* out, int len) {
        static_cast<Impl*>(self)->fill(out, len);
    }

    // Runs on the audio thread: pulls converted samples, feeding the converter from the
    // decoded sound as it drains, and pads with silence after the end.
    void fill(Uint8* out, int len) {
        int done = 0;
        while (stream != nullptr && done < len) {
            const int got = sdl::api()->AudioStreamGet(stream, out + done, len - done);
            if (got < 0) break;
            done += got;
            if (done >= len) break;
            if (fed < wav->length) {
                const std::size_t n = std::min(kFeedBytes, std::size_t{wav->length} - fed);
                if (sdl::api()->AudioStreamPut(stream, wav->data + fed, static_cast<int>(n)) != 0)
                    break;
                fed += n;
            } else if (!flushed) {
                sdl::api()->AudioStreamFlush(stream); // releases what the resampler still holds
                flushed = true;
            } else {
                break;
            }
        }
        if (done < len) std::fill(out + done, out + len, Uint8{0});
    }

    bool has_samples() const {
        return stream != nullptr &&
               (fed < wav->length || sdl::api()->AudioStreamAvailable(stream) > 0);
    }

    void release_sound() {
        if (stream != nullptr) sdl::api()->FreeAudioStream(stream);
        stream = nullptr;
        wav.reset();
        fed = 0;
        flushed = false;
    }

    // Tried once: a machine without a sound device stays silent instead of probing on every
    // sound, which would make each judgement wait for ALSA.
    void open_device() {
        if (device_tried) return;
        device_tried = true;
        if (sdl::api()->InitSubSystem(SDL_INIT_AUDIO) != 0) return;
        sdl_started = true;
        SDL_AudioSpec want{};
        want.freq = kDeviceRate;
        want.format = kDeviceFormat;
        want.channels = kDeviceChannels;
        want.samples = kDeviceBufferFrames;
        want.callback = &Impl::callback;
        want.userdata = this;
        device = sdl::api()->OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
        if (device != 0) sdl::api()->PauseAudioDevice(device, 0);
    }

    ~Impl() {
        if (device != 0) sdl::api()->CloseAudioDevice(device);
        release_sound();
        if (sdl_started) sdl::api()->QuitSubSystem(SDL_INIT_AUDIO);
    }
};

SoundPlayer::SoundPlayer() : m_impl(std::make_unique<Impl>()) {}

SoundPlayer::~SoundPlayer() = default;

void SoundPlayer::play(const std::string& native_path) {
    // The old sound stops even when the new one then fails: closing it is the first step.
    stop();
    const std::string bytes = read_sound_file(native_path);
    std::unique_ptr<Wav> wav = decode(native_path, bytes);

    Impl& d = *m_impl;
    d.open_device();
    if (d.device == 0) {
        d.silent_until = std::chrono::steady_clock::now() + wav->duration();
        return;
    }
    SDL_AudioStream* stream =
        sdl::api()->NewAudioStream(wav->audio.format, wav->audio.channels, wav->audio.freq,
                                   kDeviceFormat, kDeviceChannels, kDeviceRate);
    if (stream == nullptr) throw cannot_play_sound(native_path);
    sdl::api()->LockAudioDevice(d.device);
    d.release_sound();
    d.wav = std::move(wav);
    d.stream = stream;
    sdl::api()->UnlockAudioDevice(d.device);
}

void SoundPlayer::stop() {
    Impl& d = *m_impl;
    d.silent_until = {};
    if (d.device == 0) return;
    sdl::api()->LockAudioDevice(d.device);
    d.release_sound();
    sdl::api()->UnlockAudioDevice(d.device);
}

bool SoundPlayer::playing() const {
    Impl& d = *m_impl;
    if (d.device == 0) return std::chrono::steady_clock::now() < d.silent_until;
    sdl::api()->LockAudioDevice(d.device);
    const bool result = d.has_samples();
    sdl::api()->UnlockAudioDevice(d.device);
    return result;
}

} // namespace media
