// Windows metafiles: checked by the WMF record layer, translated to EMF records and drawn by the
// same player as enhanced metafiles.
#include "media/decoders.hpp"
#include "media/metafile.hpp"
#include "media/wmf_translate.hpp"

namespace media {

Picture decode_wmf(std::string_view bytes, int clip_width, int clip_height, MetafileText text) {
    try {
        const wmf::Metafile metafile(bytes);
        const emf::Metafile translated(wmf::translate(metafile));
        return emf::play(translated, clip_width, clip_height, text);
    } catch (const DecodeError&) {
        // Every layer words its failures for EMF; the file in hand is a WMF.
        throw DecodeError(wmf::kBrokenMessage);
    }
}

} // namespace media
