#pragma once
// The help file as a container: its header, the internal directory and the B+ trees that the
// directory and several internal files are built from. It knows nothing of what the internal
// files mean.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "help/byte_reader.hpp"

namespace help {

// The bytes do not start like a help file at all (as opposed to a damaged help file).
class NotHelpFileError : public FormatError {
public:
    using FormatError::FormatError;
};

// Splits a whole help file into its internal files. The views point into `bytes`, which must
// outlive the container.
class Container {
public:
    explicit Container(std::string_view bytes);

    // The used bytes of an internal file, such as "|SYSTEM"; nothing when it is absent.
    std::optional<std::string_view> file(std::string_view name) const;
    const std::map<std::string, std::string_view, std::less<>>& files() const { return m_files; }

private:
    std::map<std::string, std::string_view, std::less<>> m_files;
};

// Calls `entry` once for every entry of the B+ tree stored in `tree`, in key order; `entry`
// must read exactly one entry from the reader it is given, which covers the rest of the page.
void for_each_btree_entry(std::string_view tree, const char* what,
                          const std::function<void(ByteReader&)>& entry);

} // namespace help
