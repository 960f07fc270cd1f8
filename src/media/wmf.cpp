// Windows metafiles, drawn by libwmf's gd device into memory.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <QImage>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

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
constexpr unsigned kSecondsToDraw = 5;
constexpr std::size_t kMaxReply = 64 * 1024 * 1024;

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
// libwmf also allocates a buffer of the header's largest-record size before it reads any
// record; that field is set to the largest record really found, so that a header claiming
// gigabytes costs nothing.
void check_records(std::string& b) {
    std::size_t at = 0;
    if (b.size() >= 4 && u32(b, 0) == kPlaceableKey) at = kPlaceableSize;
    if (b.size() < at + kHeaderSize) fail();
    const std::size_t header = at;
    const std::uint16_t type = u16(b, at);
    if ((type != 1 && type != 2) || u16(b, at + 2) != kHeaderSize / 2) fail();
    at += kHeaderSize;
    std::uint32_t largest_words = 0;
    while (true) {
        if (b.size() - at < 6) fail();
        const std::uint32_t words = u32(b, at);
        const std::uint64_t size = std::uint64_t(words) * 2;
        const std::uint16_t function = u16(b, at + 4);
        if (size < 6 || size > b.size() - at) fail();
        largest_words = std::max(largest_words, words);
        if (function == 0) break; // META_EOF
        at += size;
    }
    constexpr std::size_t kMaxRecordField = 12;
    for (int i = 0; i < 4; ++i)
        b[header + kMaxRecordField + i] = static_cast<char>((largest_words >> (8 * i)) & 0xFF);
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

// What the drawing process sends back: the picture's size and the kept region as PNG.
struct Rendered {
    std::uint32_t width = 0, height = 0;
    std::string png;
};

Rendered render(std::string& copy, int clip_width, int clip_height) {
    Session session;
    wmfAPI* api = session.api();
    session.check(
        wmf_mem_open(api, reinterpret_cast<unsigned char*>(copy.data()), long(copy.size())));
    wmfD_Rect bbox{};
    session.check(wmf_scan(api, 0, &bbox));
    Rendered out;
    session.check(wmf_display_size(api, &out.width, &out.height, 96, 96));
    if (out.width == 0 || out.height == 0 || out.width > kMaxSide || out.height > kMaxSide ||
        std::int64_t(out.width) * out.height > kMaxPixels)
        fail();
    const double box_width = double(bbox.BR.x) - bbox.TL.x;
    const double box_height = double(bbox.BR.y) - bbox.TL.y;
    if (!(box_width > 0) || !(box_height > 0)) fail();
    const int kept_width = std::clamp(clip_width, 0, int(out.width));
    const int kept_height = std::clamp(clip_height, 0, int(out.height));
    if (kept_width == 0 || kept_height == 0) return out; // the scan has read every record

    // The gd device maps its bounding box onto its image; a box cut down to the kept
    // region draws just that region, at the picture's own scale. The device hands over a
    // gd image only for the caller to free, and libwmf exports nothing that frees it; as
    // PNG through our own sink it frees the image itself.
    wmf_gd_t* device = WMF_GD_GetData(api);
    if (!(device->flags & WMF_GD_SUPPORTS_PNG)) fail();
    device->type = wmf_gd_png;
    device->flags |= WMF_GD_OUTPUT_MEMORY | WMF_GD_OWN_BUFFER;
    device->sink.context = &out.png;
    device->sink.function = [](void* context, char* buffer, int length) {
        static_cast<std::string*>(context)->append(buffer, std::size_t(std::max(length, 0)));
        return length;
    };
    device->width = unsigned(kept_width);
    device->height = unsigned(kept_height);
    device->bbox = bbox;
    device->bbox.BR.x = float(bbox.TL.x + box_width * kept_width / out.width);
    device->bbox.BR.y = float(bbox.TL.y + box_height * kept_height / out.height);
    wmfD_Rect played{}; // wmf_play reports the whole box here; the device keeps its own
    session.check(wmf_play(api, 0, &played));
    return out;
}

bool write_all(int fd, const void* data, std::size_t size) {
    const auto* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= std::size_t(n);
    }
    return true;
}

[[noreturn]] void render_in_child(std::string& copy, int clip_width, int clip_height, int fd) {
    ::alarm(kSecondsToDraw);
    int status = 1;
    try {
        const Rendered r = render(copy, clip_width, clip_height);
        if (write_all(fd, &r.width, 4) && write_all(fd, &r.height, 4) &&
            write_all(fd, r.png.data(), r.png.size()))
            status = 0;
    } catch (...) {
    }
    ::_exit(status);
}

// libwmf crashes and loops forever on some damaged files, in ways no walk over the records
// foresees. It therefore draws in a child process: a crash, a hang past the time limit or a
// runaway allocation there is a file that cannot be read, not the end of the program.
Rendered render_apart(std::string& copy, int clip_width, int clip_height) {
    int pipe_fds[2];
    if (::pipe2(pipe_fds, O_CLOEXEC) != 0) fail();
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe_fds[0]);
        render_in_child(copy, clip_width, clip_height, pipe_fds[1]);
    }
    ::close(pipe_fds[1]);
    std::string reply;
    bool complete = child > 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kSecondsToDraw);
    while (complete) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd wait{pipe_fds[0], POLLIN, 0};
        if (left.count() <= 0 || ::poll(&wait, 1, int(left.count())) == 0) {
            complete = false;
            break;
        }
        char buffer[65536];
        const ssize_t n = ::read(pipe_fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        reply.append(buffer, std::size_t(n));
        if (reply.size() > kMaxReply) complete = false;
    }
    ::close(pipe_fds[0]);
    int status = 0;
    if (child > 0) {
        if (!complete) ::kill(child, SIGKILL);
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }
    if (!complete || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || reply.size() < 8) fail();
    Rendered r;
    std::memcpy(&r.width, reply.data(), 4);
    std::memcpy(&r.height, reply.data() + 4, 4);
    r.png = reply.substr(8);
    return r;
}

} // namespace

Picture decode_wmf(std::string_view bytes, int clip_width, int clip_height) {
    std::string copy(bytes);
    check_records(copy);
    const Rendered r = render_apart(copy, clip_width, clip_height);
    if (r.width == 0 || r.height == 0 || r.width > kMaxSide || r.height > kMaxSide) fail();
    Picture picture;
    picture.width = int(r.width);
    picture.height = int(r.height);
    picture.stored_width = std::clamp(clip_width, 0, picture.width);
    picture.stored_height = std::clamp(clip_height, 0, picture.height);
    if (picture.empty()) return picture;
    QImage image;
    if (!image.loadFromData(reinterpret_cast<const uchar*>(r.png.data()), int(r.png.size()),
                            "PNG") ||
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
