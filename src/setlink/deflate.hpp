#pragma once
// zlib's raw deflate (RFC 1951, no header or checksum: the link's own format carries its
// version) in both directions, with the output of inflating bounded as it is made, so that a
// small input can never unpack into more memory than the caller allows.
#include <cstddef>
#include <string>
#include <string_view>

namespace setlink {

std::string deflate_raw(std::string_view bytes);

enum class InflateStatus {
    Done,     // one whole stream, nothing after it
    CutOff,   // the input ended inside the stream
    Damaged,  // not a deflate stream, or bytes after its end
    TooLarge, // the output would pass the limit; inflating stopped there
};

struct Inflated {
    InflateStatus status = InflateStatus::Damaged;
    std::string bytes; // complete only when status is Done
};

// Inflates at most `limit` bytes of output: the buffer grows with what the stream really
// gives, never past limit + 1 bytes.
Inflated inflate_raw(std::string_view deflated, std::size_t limit);

} // namespace setlink
