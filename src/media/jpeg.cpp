// JPEG through libjpeg-turbo's own API, decoding only the columns and rows that are kept.
#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string>

#include <jpeglib.h>
// jpeglib.h first: jerror.h relies on its types.
#include <jerror.h>

#include "media/decoders.hpp"
#include "media/jpeg_stream.hpp"

namespace media {
namespace {

// libjpeg keeps whole-image coefficient buffers only for progressive and multi-scan files;
// beyond this it refuses ("Backing store not supported") instead of swallowing memory.
constexpr long kLibjpegMemoryLimit = 256L * 1024 * 1024;
// A progressive file can carry thousands of tiny scans that each walk the whole image;
// libjpeg-turbo's own tools stop at this many for the same reason.
constexpr int kScanLimit = 500;
// The kept region itself: 64 Mi pixels, 256 MB of ARGB.
constexpr long long kStoredPixelLimit = 64LL * 1024 * 1024;

std::string broken_message(const char* detail) {
    return std::string("JPEG イメージが壊れています (") + detail + ")";
}

// Error manager that turns every libjpeg error and corrupt-data warning into a jump back to
// Decoder::run's caller. libjpeg-turbo reports a truncated or damaged stream only
// as a warning and then fills in grey; counting it as an error keeps the old picture.
struct ErrorTrap {
    jpeg_error_mgr manager; // first, so libjpeg's err pointer is also a pointer to the trap
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void jump_out(j_common_ptr cinfo) {
    auto* trap = reinterpret_cast<ErrorTrap*>(cinfo->err);
    std::longjmp(trap->jump, 1);
}

[[noreturn]] void on_error(j_common_ptr cinfo) {
    auto* trap = reinterpret_cast<ErrorTrap*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, trap->message);
    jump_out(cinfo);
}

// Two warnings lose no pixel: junk bytes skipped between markers, and an unknown JFIF
// version number. Real files carry both and are shown whole.
void on_message(j_common_ptr cinfo, int level) {
    if (level >= 0) return; // trace messages are only chatter
    const int code = cinfo->err->msg_code;
    if (code == JWRN_EXTRANEOUS_DATA || code == JWRN_JFIF_MAJOR) return;
    on_error(cinfo);
}

void on_progress(j_common_ptr cinfo) {
    if (!cinfo->is_decompressor) return;
    if (reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > kScanLimit) {
        auto* trap = reinterpret_cast<ErrorTrap*>(cinfo->err);
        std::snprintf(trap->message, sizeof trap->message, "more than %d scans", kScanLimit);
        jump_out(cinfo);
    }
}

std::uint32_t opaque(unsigned r, unsigned g, unsigned b) {
    return 0xFF000000u | (r << 16) | (g << 8) | b;
}

// One decompression. Everything that must survive a longjmp lives in this object, never in
// a local of a function that libjpeg might jump across.
class Decoder {
public:
    Decoder() {
        std::memset(&m_cinfo, 0, sizeof m_cinfo);
        std::memset(&m_progress, 0, sizeof m_progress);
    }
    ~Decoder() { jpeg_destroy_decompress(&m_cinfo); }
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    ErrorTrap& trap() { return m_trap; }
    jpeg_stream::Result& result() { return m_result; }

    // Called after setjmp; any libjpeg failure lands there.
    void run(std::string_view bytes, int clip_width, int clip_height);

private:
    void read_row();
    void keep_row(int y);

    jpeg_decompress_struct m_cinfo;
    ErrorTrap m_trap;
    jpeg_progress_mgr m_progress;
    std::vector<JSAMPLE> m_row;
    bool m_cmyk = false;
    jpeg_stream::Result m_result;
};

void Decoder::run(std::string_view bytes, int clip_width, int clip_height) {
    m_cinfo.err = jpeg_std_error(&m_trap.manager);
    m_trap.manager.error_exit = on_error;
    m_trap.manager.emit_message = on_message;
    jpeg_create_decompress(&m_cinfo);
    m_cinfo.mem->max_memory_to_use = kLibjpegMemoryLimit;
    m_progress.progress_monitor = on_progress;
    m_cinfo.progress = &m_progress;

    jpeg_mem_src(&m_cinfo, reinterpret_cast<const unsigned char*>(bytes.data()),
                 static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&m_cinfo, TRUE);
    // libjpeg has no CMYK to RGB conversion; YCCK comes out as CMYK and is converted here.
    m_cmyk = m_cinfo.jpeg_color_space == JCS_CMYK || m_cinfo.jpeg_color_space == JCS_YCCK;
    m_cinfo.out_color_space = m_cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_start_decompress(&m_cinfo);

    Picture& picture = m_result.picture;
    picture.width = static_cast<int>(m_cinfo.output_width);
    picture.height = static_cast<int>(m_cinfo.output_height);
    picture.stored_width = std::clamp(clip_width, 0, picture.width);
    picture.stored_height = std::clamp(clip_height, 0, picture.height);
    if (static_cast<long long>(picture.stored_width) * picture.stored_height > kStoredPixelLimit)
        throw DecodeError("JPEG イメージが大きすぎます");

    // One column more than kept, so that the upsampler sees the real neighbour of the last
    // kept column instead of a replicated edge: the kept pixels then match a full decode.
    JDIMENSION crop_x = 0;
    JDIMENSION crop_width = static_cast<JDIMENSION>(std::max(picture.stored_width + 1, 1));
    if (crop_width < m_cinfo.output_width) jpeg_crop_scanline(&m_cinfo, &crop_x, &crop_width);

    m_row.resize(static_cast<std::size_t>(m_cinfo.output_width) * m_cinfo.output_components);
    picture.pixels.resize(static_cast<std::size_t>(picture.stored_width) * picture.stored_height);
    for (int y = 0; y < picture.stored_height; ++y) {
        read_row();
        keep_row(y);
    }
    // The rest is still decoded, so a broken tail is noticed. libjpeg-turbo 2.1 reads
    // nothing when told to skip to the very last row, so skip to the row before it.
    const JDIMENSION left = m_cinfo.output_height - m_cinfo.output_scanline;
    if (left > 1) jpeg_skip_scanlines(&m_cinfo, left - 1);
    if (left > 0) read_row();
    jpeg_finish_decompress(&m_cinfo);
    m_result.bytes_consumed = bytes.size() - m_cinfo.src->bytes_in_buffer;
}

void Decoder::read_row() {
    JSAMPROW rows[1] = {m_row.data()};
    if (jpeg_read_scanlines(&m_cinfo, rows, 1) != 1) {
        // A memory source never suspends, so a short read means a stream libjpeg gave up on.
        std::snprintf(m_trap.message, sizeof m_trap.message, "no scanline");
        jump_out(reinterpret_cast<j_common_ptr>(&m_cinfo));
    }
}

void Decoder::keep_row(int y) {
    Picture& picture = m_result.picture;
    std::uint32_t* out = picture.pixels.data() + static_cast<std::size_t>(y) * picture.stored_width;
    const JSAMPLE* in = m_row.data();
    if (!m_cmyk) {
        for (int x = 0; x < picture.stored_width; ++x, in += 3)
            out[x] = opaque(in[0], in[1], in[2]);
        return;
    }
    // Adobe's writers store CMYK inverted (0 = full ink); a file without the Adobe marker
    // is taken at its word.
    const bool inverted = m_cinfo.saw_Adobe_marker;
    for (int x = 0; x < picture.stored_width; ++x, in += 4) {
        unsigned c = in[0], m = in[1], yel = in[2], k = in[3];
        if (!inverted) c = 255 - c, m = 255 - m, yel = 255 - yel, k = 255 - k;
        out[x] = opaque((c * k + 127) / 255, (m * k + 127) / 255, (yel * k + 127) / 255);
    }
}

} // namespace

namespace jpeg_stream {

Result decode(std::string_view bytes, int clip_width, int clip_height) {
    Decoder decoder;
    if (setjmp(decoder.trap().jump)) throw DecodeError(broken_message(decoder.trap().message));
    decoder.run(bytes, clip_width, clip_height);
    return std::move(decoder.result());
}

} // namespace jpeg_stream

Picture decode_jpeg(std::string_view bytes, int clip_width, int clip_height) {
    return jpeg_stream::decode(bytes, clip_width, clip_height).picture;
}

} // namespace media
