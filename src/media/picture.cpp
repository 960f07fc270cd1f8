// Chooses the decoder for a picture format; the caller has already mapped the file name's
// extension to the format.
#include "media/decoders.hpp"

namespace media {

Picture decode_picture(PictureFormat format, std::string_view bytes, int clip_width,
                       int clip_height, MetafileText text) {
    switch (format) {
    case PictureFormat::Bmp:
        return decode_bmp(bytes, clip_width, clip_height);
    case PictureFormat::Ico:
        return decode_ico(bytes, clip_width, clip_height);
    case PictureFormat::Wmf:
        return decode_wmf(bytes, clip_width, clip_height, text);
    case PictureFormat::Emf:
        return decode_emf(bytes, clip_width, clip_height, text);
    case PictureFormat::Jpeg:
        return decode_jpeg(bytes, clip_width, clip_height);
    }
    throw DecodeError("画像形式が不明です");
}

} // namespace media
