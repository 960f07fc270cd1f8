// Metafiles are not drawn in the browser yet: they fail with a message that says so.
#include "media/decoders.hpp"

namespace media {

Picture decode_wmf(std::string_view, int, int, MetafileText) {
    throw DecodeError("この画面ではメタファイル (WMF) の画像はまだ表示できません");
}

Picture decode_emf(std::string_view, int, int, MetafileText) {
    throw DecodeError("この画面ではメタファイル (EMF) の画像はまだ表示できません");
}

} // namespace media
