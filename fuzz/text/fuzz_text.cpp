// Arbitrary bytes through everything that reads text from outside: a question-set field, a
// text document, a name on disk.
#include "text/sjis.hpp"
#include "text/strtoint.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    const std::string utf8 = text::to_utf8(bytes);
    // Each input byte yields at most one character of at most three UTF-8 bytes.
    if (utf8.size() > 3 * size) std::abort();
    const text::Sjis back = text::from_utf8(utf8);
    // What was decoded once decodes to the same text after a round trip.
    if (text::to_utf8(back) != utf8 && utf8.find("\xEF\xBF\xBD") == std::string::npos) std::abort();
    (void)text::from_utf8(bytes);

    std::size_t total = 0;
    for (const text::Sjis& line : text::split_lines(bytes)) {
        total += line.size();
        (void)text::try_str_to_int(line);
    }
    if (total > size) std::abort();
    (void)text::try_str_to_int(bytes);
    return 0;
}
