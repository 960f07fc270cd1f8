#pragma once
// The keyword index of a help file: |KWBTREE names each keyword and where its list of topic
// offsets starts in |KWDATA (and the same for A keywords and other letters). Keywords stay
// in the file's code page; the help file converts them and finds their topics.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace help {

struct RawKeyword {
    std::string word;
    std::vector<std::uint32_t> offsets; // TOPICOFFSETs, in the order the file lists them
};

// Throws FormatError when the tree is damaged or a list lies outside |KWDATA.
std::vector<RawKeyword> read_keywords(std::string_view btree, std::string_view data);

} // namespace help
