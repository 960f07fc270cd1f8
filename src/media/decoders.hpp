#pragma once
// One decoder per picture format; decode_picture chooses among them. Each keeps only the
// top-left clip region and throws DecodeError for a file it cannot read.
#include "media/picture.hpp"

namespace media {

Picture decode_bmp(std::string_view bytes, int clip_width, int clip_height);
Picture decode_ico(std::string_view bytes, int clip_width, int clip_height);
Picture decode_jpeg(std::string_view bytes, int clip_width, int clip_height);
Picture decode_wmf(std::string_view bytes, int clip_width, int clip_height, MetafileText text);
Picture decode_emf(std::string_view bytes, int clip_width, int clip_height, MetafileText text);

} // namespace media
