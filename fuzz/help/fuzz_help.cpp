// Opens arbitrary bytes as a help file and decodes every topic and keyword index, as the help
// window would.
#include <cstddef>
#include <cstdint>
#include <string>

#include "help/help_file.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        help::HelpFile file =
            help::HelpFile::from_bytes(std::string(reinterpret_cast<const char*>(data), size));
        for (std::size_t i = 0; i < file.topic_count(); ++i) file.topic(i);
        for (char letter : {'K', 'A'}) {
            try {
                file.keywords(letter);
            } catch (const help::FormatError&) {
            }
        }
        file.topic_for_context("contents");
    } catch (const help::FormatError&) {
    }
    return 0;
}
