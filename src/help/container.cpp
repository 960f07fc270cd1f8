#include "help/container.hpp"

#include <vector>

namespace help {

namespace {

constexpr std::uint32_t file_magic = 0x00035F3F;
constexpr std::uint16_t btree_magic = 0x293B;
constexpr std::size_t btree_header_size = 38;

// The used bytes of the internal file whose FILEHEADER starts at `offset`.
std::string_view internal_file(std::string_view whole, std::uint32_t offset, const char* what) {
    ByteReader r(whole, what);
    r.seek(offset);
    r.u32(); // reserved space, which only matters to a writer
    std::uint32_t used = r.u32();
    r.u8();
    return r.take(used);
}

} // namespace

Container::Container(std::string_view bytes) {
    ByteReader header(bytes, "help file header");
    if (bytes.size() < 16 || header.u32() != file_magic)
        throw NotHelpFileError("not a Windows Help file (wrong magic number)");
    std::uint32_t directory = header.u32();
    header.u32(); // the free list is of no use to a reader
    std::uint32_t declared_size = header.u32();
    if (declared_size > bytes.size())
        throw FormatError("help file header: the file is " + std::to_string(bytes.size()) +
                          " bytes, shorter than the " + std::to_string(declared_size) +
                          " its header declares");

    std::string_view tree = internal_file(bytes, directory, "internal directory");
    for_each_btree_entry(tree, "internal directory", [&](ByteReader& r) {
        std::string name(r.stringz());
        std::uint32_t offset = r.u32();
        m_files.emplace(std::move(name), internal_file(bytes, offset, "internal file header"));
    });
}

std::optional<std::string_view> Container::file(std::string_view name) const {
    auto it = m_files.find(name);
    if (it == m_files.end()) return std::nullopt;
    return it->second;
}

void for_each_btree_entry(std::string_view tree, const char* what,
                          const std::function<void(ByteReader&)>& entry) {
    ByteReader h(tree, what);
    if (h.u16() != btree_magic) h.fail("not a B+ tree");
    h.u16(); // flags
    std::size_t page_size = h.u16();
    h.skip(16 + 2 + 2); // structure text, zero, page splits
    int root = h.i16();
    h.i16();
    int total_pages = h.i16();
    int levels = h.i16();
    h.u32(); // total entries: counted again from the pages themselves
    if (page_size < 8) h.fail("page size too small");
    if (total_pages < 0 ||
        static_cast<std::size_t>(total_pages) > (tree.size() - btree_header_size) / page_size)
        h.fail("more pages than the tree holds");
    auto page = [&](int number) {
        if (number < 0 || number >= total_pages) h.fail("page number out of range");
        return ByteReader(tree.substr(btree_header_size + number * page_size, page_size), what);
    };

    // Each index level's PreviousPage leads towards the first leaf.
    int current = root;
    if (levels < 1 || levels > total_pages) h.fail("impossible number of levels");
    for (int level = 1; level < levels; ++level) {
        ByteReader index = page(current);
        index.skip(4);
        current = index.i16();
    }
    // A chain of leaves can visit each page once at most; more means a loop.
    std::vector<bool> seen(total_pages, false);
    while (current != -1) {
        ByteReader leaf = page(current);
        if (seen[current]) h.fail("leaf pages form a loop");
        seen[current] = true;
        leaf.u16();
        int count = leaf.i16();
        leaf.i16();
        int next = leaf.i16();
        for (int i = 0; i < count; ++i) entry(leaf);
        current = next;
    }
}

} // namespace help
