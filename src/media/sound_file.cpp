/*
 * Loads a sound file into memory and walks its RIFF chunks to find out whether it can be played.
 * read_sound_file reports failure by throwing one of the two SoundError messages built here, while
 * read_wav_header returns an empty optional and leaves the message to its caller. The walk needs a
 * usable format chunk before the data chunk and stops at the first data chunk.
 */
#include "media/sound_file.hpp"

#include <algorithm>

#include "binary/byte_reader.hpp"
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
    // Checked before reading, so an oversized file is never loaded.
    if (file.size() > kMaxFileBytes) throw cannot_play_sound(native_path);
    std::optional<std::string> bytes = file.read_all();
    if (!bytes) throw cannot_open_sound(native_path);
    // Without the move, returning *bytes would copy the whole file.
    return std::move(*bytes);
}

std::optional<WavHeader> read_wav_header(std::string_view bytes) try {
    binary::ByteReader r(bytes, "sound");
    if (r.take(4) != "RIFF") return std::nullopt;
    r.skip(4);
    if (r.take(4) != "WAVE") return std::nullopt;
    WavHeader header;
    while (r.left() >= 8) {
        const std::string_view id = r.take(4);
        const std::uint64_t size = r.u32();
        const std::size_t start = r.pos();
        if (id == "fmt " && size >= 16) {
            r.skip(2); // format tag
            header.channels = r.u16();
            header.rate = r.u32();
            header.bytes_per_second = r.u32();
            if (header.channels == 0 || header.rate == 0) return std::nullopt;
        } else if (id == "data") {
            // Also catches a data chunk that comes before any format chunk. A returned header thus
            // has a nonzero byte rate, by which length_ms() divides.
            if (header.bytes_per_second == 0) return std::nullopt;
            header.data_bytes = std::min<std::uint64_t>(size, r.left());
            return header;
        }
        // Chunks are padded to an even length: one of 5 bytes starting at 20 puts the next at 26.
        // The sum is 64 bits wide, so a huge declared size cannot wrap around.
        const std::uint64_t next = start + size + (size & 1);
        if (next > r.size()) return std::nullopt;
        r.seek(static_cast<std::size_t>(next));
    }
    return std::nullopt;
} catch (const binary::FormatError&) {
    return std::nullopt;
}

} // namespace media
