#pragma once
// What every sound player does first, whatever plays the sound: read the WAV file whole, with
// the messages the program shows for a file it cannot open or play.
#include <string>

#include "media/sound.hpp"

namespace media {

SoundError cannot_open_sound(const std::string& native_path);
SoundError cannot_play_sound(const std::string& native_path);

// Reads a regular file whole; a FIFO, a folder or a device is refused. Throws SoundError.
std::string read_sound_file(const std::string& native_path);

} // namespace media
