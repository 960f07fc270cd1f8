#pragma once
// What a picture file is, read from its first bytes alone: its format, whatever its name says,
// and its size in pixels from its header, before anything is decoded. Plain C++ over bytes
// from anyone, fuzzed on its own (fuzz_picture_header).
#include <string_view>

namespace editor::pictures {

enum class Format { Bmp, Ico, Wmf, Emf, Jpeg, Png, Gif, Webp, Heic, Unknown };

struct Header {
    Format format = Format::Unknown;
    int width = 0; // 0 where the header gives no size that can be trusted
    int height = 0;
};

// The format by the file's first bytes, whatever its name says, and its size in pixels read
// from the header alone.
Header sniff(std::string_view bytes);

// Whether the program shows this format itself.
bool shown_by_program(Format format);
// The format's usual name, for messages ("PNG", "HEIC").
std::string_view format_name(Format format);

} // namespace editor::pictures
