#pragma once
// The phrase tables of a help file and the two ways topic text refers to them: the old
// |Phrases scheme and Hall compression (|PhrIndex with |PhrImage). It does not decide which
// topic records are compressed; the topic reader does.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace help {

class PhraseTable {
public:
    enum class Kind { None, Old, Hall };

    PhraseTable() = default;
    // |Phrases; `lz77` for help files of version 3.1 and later, whose phrase text is packed.
    static PhraseTable from_phrases(std::string_view file, bool lz77);
    // |PhrIndex and |PhrImage.
    static PhraseTable from_hall(std::string_view index, std::string_view image);

    Kind kind() const { return m_kind; }
    std::size_t size() const { return m_offsets.empty() ? 0 : m_offsets.size() - 1; }
    std::string_view phrase(std::size_t i) const;

    // Expands phrase-compressed text; stops with FormatError past `limit` bytes of output or
    // at a phrase number the table does not have.
    std::string expand(std::string_view packed, std::size_t limit) const;

private:
    std::string expand_old(std::string_view packed, std::size_t limit) const;
    std::string expand_hall(std::string_view packed, std::size_t limit) const;

    Kind m_kind = Kind::None;
    std::string m_text;
    std::vector<std::uint32_t> m_offsets; // one more than there are phrases
};

} // namespace help
