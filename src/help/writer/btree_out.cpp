/*
 * Packs sorted entries into fixed-size leaf pages, then stacks index pages on top until a single
 * root is left, and writes a header followed by all the pages. Pages are numbered in the order
 * they are made: leaves from 0, then each index level, so the root comes last. The order of the
 * entries is taken as it stands, and lookups in the finished tree depend on it.
 */
#include "help/writer/btree_out.hpp"

#include <stdexcept>

#include "help/writer/bytes_out.hpp"

namespace help::writer {

namespace {

constexpr std::size_t leaf_header = 8;
constexpr std::size_t index_header = 6;

struct Page {
    std::string body;
    int count = 0;
    std::string first_key;
};

// Fills pages in order; each page takes entries while they fit.
template <class Bytes>
std::vector<Page> fill_pages(std::size_t n, std::size_t capacity, Bytes bytes_of) {
    std::vector<Page> pages;
    for (std::size_t i = 0; i < n; ++i) {
        const auto& [key, bytes] = bytes_of(i);
        // An entry is never split over two pages, so one that exceeds an empty page cannot be
        // stored.
        if (bytes.size() > capacity) throw std::runtime_error("B+ tree entry larger than a page");
        if (pages.empty() || pages.back().body.size() + bytes.size() > capacity) {
            pages.emplace_back();
            pages.back().first_key = key;
        }
        pages.back().body += bytes;
        ++pages.back().count;
    }
    return pages;
}

} // namespace

std::string build_btree(const std::vector<BtreeEntry>& entries, std::string_view structure,
                        bool directory, std::vector<int>* leaf_counts) {
    const std::size_t page_size = directory ? 1024 : 2048;
    std::vector<std::string> pages; // in page-number order
    auto leaves = fill_pages(entries.size(), page_size - leaf_header, [&](std::size_t i) {
        return std::pair<const std::string&, const std::string&>(entries[i].key, entries[i].bytes);
    });
    // An empty tree still gets one leaf with no entries, so that there is a root to point at.
    if (leaves.empty()) leaves.emplace_back();
    if (leaf_counts)
        for (const Page& leaf : leaves) leaf_counts->push_back(leaf.count);
    for (std::size_t i = 0; i < leaves.size(); ++i) {
        std::string page;
        // The leaf header, 8 bytes: unused space, number of entries, then the previous and next
        // leaf, with 0xFFFF at either end of the chain.
        put_u16(page, static_cast<unsigned>(page_size - leaf_header - leaves[i].body.size()));
        put_u16(page, leaves[i].count);
        put_u16(page, i == 0 ? 0xFFFF : static_cast<unsigned>(i - 1));
        put_u16(page, i + 1 == leaves.size() ? 0xFFFF : static_cast<unsigned>(i + 1));
        pages.push_back(page + leaves[i].body);
    }

    // Each index level points at the pages of the level below: the first through
    // PreviousPage, the others through their first key.
    std::vector<std::pair<std::string, int>> level; // first key, page number
    for (std::size_t i = 0; i < leaves.size(); ++i)
        level.emplace_back(leaves[i].first_key, static_cast<int>(i));
    int levels = 1;
    while (level.size() > 1) {
        // Entry 0 stays empty, because the first child of the level is reached without a key.
        std::vector<std::string> entry_bytes(level.size());
        for (std::size_t i = 1; i < level.size(); ++i) {
            entry_bytes[i] = level[i].first;
            put_u16(entry_bytes[i], static_cast<unsigned>(level[i].second));
        }
        std::vector<std::pair<std::string, int>> upper;
        std::size_t i = 0;
        while (i < level.size()) {
            std::string body;
            int count = 0;
            // Children 0, 1 and 2 with first keys a, d and g give a page with first child 0 and
            // the entries d to 1 and g to 2. The key a is handed up for the level above.
            int first_child = level[i].second;
            std::string first_key = level[i].first;
            ++i;
            while (i < level.size() &&
                   body.size() + entry_bytes[i].size() <= page_size - index_header) {
                body += entry_bytes[i++];
                ++count;
            }
            std::string page;
            put_u16(page, static_cast<unsigned>(page_size - index_header - body.size()));
            put_u16(page, count);
            put_u16(page, static_cast<unsigned>(first_child));
            // The number is taken before the page is added, so it is the position the page is
            // about to get.
            upper.emplace_back(first_key, static_cast<int>(pages.size()));
            pages.push_back(page + body);
        }
        level = std::move(upper);
        ++levels;
    }

    std::string out;
    put_u16(out, 0x293B);
    put_u16(out, directory ? 0x0402 : 0x0002);
    put_u16(out, static_cast<unsigned>(page_size));
    std::string format(structure);
    format.resize(16, '\0');
    out += format;
    put_u16(out, 0);
    put_u16(out, 0);
    put_u16(out, static_cast<unsigned>(level[0].second));
    put_u16(out, 0xFFFF);
    put_u16(out, static_cast<unsigned>(pages.size()));
    put_u16(out, static_cast<unsigned>(levels));
    put_u32(out, static_cast<std::uint32_t>(entries.size()));
    for (auto& page : pages) {
        // Padding to full size lets a reader compute a page's place: after the 38-byte header,
        // page 2 of a 2048-byte tree starts at 38 + 4096 = 4134.
        page.resize(page_size, '\0');
        out += page;
    }
    return out;
}

} // namespace help::writer
