#pragma once
// What every sound player does first, whatever plays the sound: read the WAV file whole and
// check its header, with the messages the program shows for a file it cannot open or play.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "media/sound.hpp"

namespace media {

SoundError cannot_open_sound(const std::string& native_path);
SoundError cannot_play_sound(const std::string& native_path);

// Reads a regular file whole; a FIFO, a folder or a device is refused. Throws SoundError.
std::string read_sound_file(const std::string& native_path);

// The header of a RIFF WAVE file: a format chunk with channels and a rate, then a data chunk
// (cut short to what the file holds).
struct WavHeader {
    std::uint16_t channels = 0;
    std::uint32_t rate = 0;
    std::uint32_t bytes_per_second = 0;
    std::uint64_t data_bytes = 0;

    long long length_ms() const {
        return static_cast<long long>(data_bytes * 1000 / bytes_per_second);
    }
};

// The header of `bytes`, or nothing when they are no WAV sound a player could play.
std::optional<WavHeader> read_wav_header(std::string_view bytes);

} // namespace media
