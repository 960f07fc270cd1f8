// Windows metafiles, drawn by libwmf's gd device into memory.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <QImage>
#include <libwmf/api.h>
#include <libwmf/gd.h>

#include "media/decoders.hpp"

namespace media {
namespace {

constexpr const char* kBrokenMessage = "メタファイルが有効ではありません";
constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr std::size_t kPlaceableSize = 22;
constexpr std::size_t kHeaderSize = 18;
constexpr std::int64_t kMaxSide = 16384;
constexpr std::int64_t kMaxPixels = 64LL * 1024 * 1024;

[[noreturn]] void fail() {
    throw DecodeError(kBrokenMessage);
}

std::uint16_t u16(std::string_view b, std::size_t at) {
    return std::uint16_t(std::uint8_t(b[at]) | std::uint8_t(b[at + 1]) << 8);
}

std::uint32_t u32(std::string_view b, std::size_t at) {
    return u16(b, at) | std::uint32_t(u16(b, at + 2)) << 16;
}

// libwmf trusts record sizes, so the record chain is walked here first: an optional
// placeable header, the standard header, then records that each fit in the file, up to EOF.
void check_records(std::string_view b) {
    std::size_t at = 0;
    if (b.size() >= 4 && u32(b, 0) == kPlaceableKey) at = kPlaceableSize;
    if (b.size() < at + kHeaderSize) fail();
    const std::uint16_t type = u16(b, at);
    if ((type != 1 && type != 2) || u16(b, at + 2) != kHeaderSize / 2) fail();
    at += kHeaderSize;
    while (true) {
        if (b.size() - at < 6) fail();
        const std::uint64_t size = std::uint64_t(u32(b, at)) * 2;
        const std::uint16_t function = u16(b, at + 4);
        if (size < 6 || size > b.size() - at) fail();
        if (function == 0) return; // META_EOF
        at += size;
    }
}

// The API and the picture that libwmf hands over; both freed whatever happens.
class Session {
public:
    Session() {
        wmfAPI_Options options{};
        options.function = wmf_gd_function;
        const unsigned long flags =
            WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;
        if (wmf_api_create(&m_api, flags, &options) != wmf_E_None) {
            if (m_api) wmf_api_destroy(m_api);
            m_api = nullptr;
            throw DecodeError(kBrokenMessage);
        }
    }
    ~Session() {
        if (m_api) wmf_api_destroy(m_api);
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    wmfAPI* api() const { return m_api; }
    void check(wmf_error_t result) const {
        if (result != wmf_E_None || m_api->err != wmf_E_None) fail();
    }

private:
    wmfAPI* m_api = nullptr;
};

} // namespace

Picture decode_wmf(std::string_view bytes, int clip_width, int clip_height) {
    check_records(bytes);
    std::vector<unsigned char> copy(bytes.begin(), bytes.end());
    Session session;
    wmfAPI* api = session.api();
    session.check(wmf_mem_open(api, copy.data(), long(copy.size())));
    wmfD_Rect bbox{};
    session.check(wmf_scan(api, 0, &bbox));
    unsigned int width = 0, height = 0;
    session.check(wmf_display_size(api, &width, &height, 96, 96));
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide ||
        std::int64_t(width) * height > kMaxPixels)
        fail();
    const double box_width = double(bbox.BR.x) - bbox.TL.x;
    const double box_height = double(bbox.BR.y) - bbox.TL.y;
    if (!(box_width > 0) || !(box_height > 0)) fail();

    Picture picture;
    picture.width = int(width);
    picture.height = int(height);
    picture.stored_width = std::clamp(clip_width, 0, picture.width);
    picture.stored_height = std::clamp(clip_height, 0, picture.height);
    if (picture.empty()) return picture; // the scan has already read every record

    // The gd device maps its bounding box onto its image; a box cut down to the kept
    // region draws just that region, at the picture's own scale.
    // The device hands over a gd image only for the caller to free, and libwmf exports
    // nothing that frees it; as PNG through our own sink it frees the image itself.
    wmf_gd_t* device = WMF_GD_GetData(api);
    if (!(device->flags & WMF_GD_SUPPORTS_PNG)) fail();
    std::string png;
    device->type = wmf_gd_png;
    device->flags |= WMF_GD_OUTPUT_MEMORY | WMF_GD_OWN_BUFFER;
    device->sink.context = &png;
    device->sink.function = [](void* context, char* buffer, int length) {
        static_cast<std::string*>(context)->append(buffer, std::size_t(std::max(length, 0)));
        return length;
    };
    device->width = unsigned(picture.stored_width);
    device->height = unsigned(picture.stored_height);
    device->bbox = bbox;
    device->bbox.BR.x = float(bbox.TL.x + box_width * picture.stored_width / width);
    device->bbox.BR.y = float(bbox.TL.y + box_height * picture.stored_height / height);
    wmfD_Rect played{}; // wmf_play reports the whole box here; the device keeps its own
    session.check(wmf_play(api, 0, &played));
    QImage image;
    if (!image.loadFromData(reinterpret_cast<const uchar*>(png.data()), int(png.size()), "PNG") ||
        image.width() != picture.stored_width || image.height() != picture.stored_height)
        fail();
    image = image.convertToFormat(QImage::Format_ARGB32);
    picture.pixels.resize(std::size_t(picture.stored_width) * picture.stored_height);
    for (int y = 0; y < picture.stored_height; ++y)
        std::memcpy(picture.pixels.data() + std::size_t(y) * picture.stored_width,
                    image.constScanLine(y), std::size_t(picture.stored_width) * 4);
    return picture;
}

} // namespace media
