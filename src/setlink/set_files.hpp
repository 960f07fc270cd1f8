#pragma once
// The files a link carries, on disk: a question set and the attachments its questions name,
// gathered from the set's folder; and the entries of an opened link written into the page's
// folder. Names were checked when the link was read (payload.hpp); writing trusts them.
#include <string>
#include <vector>

#include "setlink/payload.hpp"

namespace setlink {

struct Gathered {
    bool read = false;          // the set itself could be read
    std::vector<Entry> entries; // the set first, named by its file name
    // Attachments that do not travel (UTF-8 as the set names them): missing, or named with a
    // path that would leave the folder (a drive, "..", two folders deep).
    std::vector<std::string> left_out;
};

// The set at a native path, with every attachment its questions name that exists in its
// folder (found as the program finds it: letters' case aside), each once.
Gathered gather_set(const std::string& set_path);

// Writes the entries into a folder (native, without a trailing "/"), making the one folder
// level a name may have, replacing files of the same names. The native path of the set (the
// first entry), or an empty text when a file could not be written.
std::string write_entries(const std::string& folder, const std::vector<Entry>& entries);

} // namespace setlink
