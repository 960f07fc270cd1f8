// The keyword index reader on its own: the first two bytes give the size of the B+ tree, the
// rest after it is the list of topic offsets.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "help/byte_reader.hpp"
#include "help/keywords.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    std::string_view bytes(reinterpret_cast<const char*>(data) + 2, size - 2);
    std::size_t tree_size = std::min<std::size_t>(data[0] | data[1] << 8, bytes.size());
    try {
        help::read_keywords(bytes.substr(0, tree_size), bytes.substr(tree_size));
    } catch (const help::FormatError&) {
    }
    return 0;
}
