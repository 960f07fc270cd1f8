#pragma once
// Opening a question set for editing and saving it so that a failure never costs the old file.
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "editor/document.hpp"

namespace editor {

// Opening or saving failed; the message is Japanese (UTF-8) and says what happened to the file.
class FileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Opened {
    Document document;
    std::vector<std::string> conversions; // what reading converted, one sentence each (UTF-8)
};

Opened open_set(const std::string& path);

// The few calls of saving that a test makes fail (a full disk, a folder without write
// access); everything else is the real file system.
class Disk {
public:
    virtual ~Disk() = default;
    virtual int create_temporary(std::string& path_template); // mkstemp: a file descriptor or -1
    virtual long write(int fd, const char* bytes, std::size_t size);
    virtual int sync(int fd);
    virtual int rename(const char* from, const char* to);
};

// The previous version of a saved file.
std::string backup_path(const std::string& path);

// Writes the set to a new file beside `path` and only when it is complete, puts it in its
// place and keeps the file that was there as backup_path(path). On any failure the old file
// and its backup stay as they were, no partial file is left behind, and FileError says why.
// A new file can always be read and written again by its owner.
void save_set(const Document& document, const std::string& path, Disk& disk);
void save_set(const Document& document, const std::string& path);

} // namespace editor
