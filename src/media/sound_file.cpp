#include "media/sound_file.hpp"

#include <cstdint>
#include <optional>

#include "files/input_file.hpp"
#include "files/paths.hpp"

namespace media {

namespace {

// A WAV file is read whole; the bound keeps a stray multi-gigabyte file from exhausting memory.
// 256 MiB is over twenty minutes of CD-quality stereo, far more than any drill sound.
constexpr std::int64_t kMaxFileBytes = std::int64_t{256} << 20;

} // namespace

SoundError cannot_open_sound(const std::string& native_path) {
    return SoundError("サウンド ファイル " + files::display_path(native_path) + " を開けません");
}

SoundError cannot_play_sound(const std::string& native_path) {
    return SoundError("サウンド ファイル " + files::display_path(native_path) +
                      " は再生できません");
}

std::string read_sound_file(const std::string& native_path) {
    files::InputFile file(native_path);
    if (!file.regular()) throw cannot_open_sound(native_path);
    if (file.size() > kMaxFileBytes) throw cannot_play_sound(native_path);
    std::optional<std::string> bytes = file.read_all();
    if (!bytes) throw cannot_open_sound(native_path);
    return std::move(*bytes);
}

} // namespace media
