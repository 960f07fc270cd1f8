#pragma once
// Builds the B+ trees of a help file (internal directory, |CONTEXT, |TTLBTREE) from entries
// already sorted by key. It does not sort or check keys.
#include <string>
#include <string_view>
#include <vector>

namespace help::writer {

struct BtreeEntry {
    std::string key;   // as the index pages repeat it
    std::string bytes; // the whole leaf entry
};

// `structure` is the format text of the header ("z4", "L4", "Lz"); a directory uses 1 KB pages.
// `leaf_counts`, when given, receives the number of entries on each leaf page; the leaves
// are the first pages, in order.
std::string build_btree(const std::vector<BtreeEntry>& entries, std::string_view structure,
                        bool directory, std::vector<int>* leaf_counts = nullptr);

} // namespace help::writer
