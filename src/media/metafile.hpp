#pragma once
// What both metafile decoders share: a checked EMF record stream played into the picture box's
// clip. A WMF reaches this point as the EMF that its records translate to.
#include "media/emf_records.hpp"
#include "media/picture.hpp"

namespace media::emf {

// Plays every record onto a transparent picture of the size the header's frame gives, keeping
// only the top-left clip region. Throws DecodeError with the EMF message.
Picture play(const Metafile& metafile, int clip_width, int clip_height, MetafileText text);

} // namespace media::emf
