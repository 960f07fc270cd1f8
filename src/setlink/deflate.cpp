// Raw deflate through zlib, with inflating bounded.
#include "setlink/deflate.hpp"

#include <algorithm>
#include <stdexcept>
#include <zlib.h>

namespace setlink {

std::string deflate_raw(std::string_view bytes) {
    z_stream stream{};
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::bad_alloc();
    std::string out(deflateBound(&stream, uLong(bytes.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = uInt(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    const int result = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    // deflateBound leaves room for the whole stream: one call always finishes it.
    if (result != Z_STREAM_END) throw std::runtime_error("deflate did not finish");
    return out;
}

Inflated inflate_raw(std::string_view deflated, std::size_t limit) {
    Inflated result;
    z_stream stream{};
    if (inflateInit2(&stream, -15) != Z_OK) throw std::bad_alloc();
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(deflated.data()));
    stream.avail_in = uInt(deflated.size());
    std::string& out = result.bytes;
    // Grows by doubling from a small start: a short stream costs a short buffer.
    out.resize(std::min<std::size_t>(limit + 1, std::max<std::size_t>(1024, deflated.size() * 4)));
    std::size_t made = 0;
    int code = Z_OK;
    for (;;) {
        if (made == out.size()) {
            if (out.size() > limit) break; // limit + 1 bytes made: too large
            out.resize(std::min(limit + 1, out.size() * 2));
        }
        stream.next_out = reinterpret_cast<Bytef*>(out.data() + made);
        stream.avail_out = uInt(out.size() - made);
        code = inflate(&stream, Z_NO_FLUSH);
        made = out.size() - stream.avail_out;
        if (code != Z_OK) break;
        // No progress with all input read and room left: the stream was cut off.
        if (stream.avail_in == 0 && stream.avail_out > 0) {
            code = Z_BUF_ERROR;
            break;
        }
    }
    inflateEnd(&stream);
    out.resize(made);
    if (made > limit)
        result.status = InflateStatus::TooLarge;
    else if (code == Z_STREAM_END)
        result.status = stream.avail_in == 0 ? InflateStatus::Done : InflateStatus::Damaged;
    else if (code == Z_BUF_ERROR)
        result.status = InflateStatus::CutOff;
    else
        result.status = InflateStatus::Damaged; // Z_DATA_ERROR, Z_NEED_DICT, Z_MEM_ERROR
    if (result.status != InflateStatus::Done) out.clear();
    return result;
}

} // namespace setlink
