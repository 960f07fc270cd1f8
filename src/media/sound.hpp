#pragma once
// Plays WAV files one at a time, without waiting for their end: through SDL2 on the desktop
// (sdl/sound.cpp), through the page's Web Audio in the browser (web/sound.cpp).
#include <memory>
#include <stdexcept>
#include <string>

namespace media {

// The sound file could not be opened or decoded. The message is UTF-8 Japanese and names
// the file, for example "サウンド ファイル /home/a/maru1.wav を開けません".
class SoundError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class SoundPlayer {
public:
    SoundPlayer();
    ~SoundPlayer();
    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;

    // Stops and closes the sound that was open, opens the WAV file (throws SoundError when it
    // cannot be opened or decoded), starts it from the beginning and returns at once. The audio
    // device opens on the first call; a machine without a sound device plays silently.
    void play(const std::string& native_path);

    // Stops the sound that is playing, if any.
    void stop();

    // True while a sound is still being played (silent play counts as playing until its length
    // has passed).
    bool playing() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace media
