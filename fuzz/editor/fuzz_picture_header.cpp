// The picture header reader on arbitrary bytes (a HEIF file's boxes, WebP chunks, JPEG markers):
// it must never read outside the bytes, and a size it gives is never negative and belongs to a
// format it names.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "editor/picture_header.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using editor::pictures::Format;
    const auto header =
        editor::pictures::sniff(std::string_view(reinterpret_cast<const char*>(data), size));
    if (header.width < 0 || header.height < 0) std::abort();
    if (header.format == Format::Unknown && (header.width != 0 || header.height != 0)) std::abort();
    (void)editor::pictures::format_name(header.format);
    return 0;
}
