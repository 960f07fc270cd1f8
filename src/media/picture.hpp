#pragma once
// Decoded pictures: plain pixels that the toolkit's picture box holds and its backend paints
// (a Qt widget on the desktop, a canvas in the page).
// Decoding knows nothing of windows; it only turns a file's bytes into pixels or a message.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace media {

// Straight (not premultiplied) 0xAARRGGBB pixels, row after row, top row first.
struct Picture {
    int width = 0; // the picture's own size, as the file declares it
    int height = 0;
    // Only the region from the top-left corner that a caller asked for is kept:
    // stored_width x stored_height pixels, each at most the picture's own size.
    int stored_width = 0;
    int stored_height = 0;
    std::vector<std::uint32_t> pixels;

    bool empty() const { return stored_width == 0 || stored_height == 0; }
};

// A file that its decoder cannot read. The message is UTF-8, short and in Japanese
// (for example "JPEG イメージが壊れています"), ready for the program's error box.
class DecodeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class PictureFormat { Bmp, Ico, Wmf, Emf, Jpeg };

// Text inside metafiles is drawn with the desktop's fonts, which Qt lends only to a process that
// runs a QGuiApplication, or with the page's fonts in the browser. The caller says whether it
// has them; without fonts, text records are still read and checked but leave no pixels.
enum class MetafileText { Draw, Skip };

// Decodes a whole file held in memory. Only the region of at most clip_width x clip_height
// pixels from the top-left corner is kept, yet the whole stream is read, so a file broken
// anywhere fails. Throws DecodeError; never crashes, hangs or allocates without bound on
// hostile input.
Picture decode_picture(PictureFormat format, std::string_view bytes, int clip_width,
                       int clip_height, MetafileText text);

} // namespace media
