#include "help/keywords.hpp"

#include "help/byte_reader.hpp"
#include "help/container.hpp"

namespace help {

std::vector<RawKeyword> read_keywords(std::string_view btree, std::string_view data) {
    std::vector<RawKeyword> keywords;
    for_each_btree_entry(btree, "keyword index", [&](ByteReader& r) {
        RawKeyword keyword;
        keyword.word = std::string(r.stringz());
        std::uint16_t count = r.u16();
        std::uint32_t at = r.u32();
        ByteReader list(data, "keyword topics");
        list.seek(at);
        if (list.left() / 4 < count) list.fail("keyword's topics beyond the end of the list");
        for (std::uint16_t i = 0; i < count; ++i) keyword.offsets.push_back(list.u32());
        keywords.push_back(std::move(keyword));
    });
    return keywords;
}

} // namespace help
