#pragma once
// What a link carries, before it is deflated: a version byte, then entries of a name and its
// bytes, the question set first and then its attachments. Packing and unpacking only: the
// limits and names are checked here, the set's text by link.hpp with the program's reader.
//
//   byte      format version (kFormatVersion)
//   entries, one or more, to the end:
//     byte    name length N, 1 to 255
//     N       the name: UTF-8, relative to the page's folder, "/" before a file inside one
//             folder ("e/yama.bmp"); the question set's own name has no folder
//     4       length L of the bytes, little-endian
//     L       the bytes
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace setlink {

inline constexpr unsigned char kFormatVersion = 1;
// A set and its attachments: at most 200 questions with two attachments each.
inline constexpr std::size_t kMaxEntries = 1 + 2 * 200;

struct Entry {
    std::string name; // UTF-8, "/" as the one separator
    std::string bytes;
    friend bool operator==(const Entry&, const Entry&) = default;
};

// Why a name may not travel: it would leave the page's folder, replace the program's own
// files, or not be a name at all.
enum class NameProblem {
    None,
    Empty,       // empty, or an empty part ("a//b", "/a", "a/")
    TooLong,     // over 255 bytes
    NotText,     // not UTF-8, or a control character
    Outside,     // "." or ".." as a part, "\" or ":" anywhere (a Windows path or drive)
    TooDeep,     // more than one folder
    ProgramFile, // mascot.bmp, the sounds, the help file: the program's own, never replaced
    Duplicate,   // another entry has this name, letters' case aside
    SetInFolder, // the question set itself must lie in the folder, not below it
};

NameProblem check_name(std::string_view name);

std::string pack(const std::vector<Entry>& entries);

enum class UnpackStatus { Done, UnknownVersion, Damaged, BadName, TooMany };

struct Unpacked {
    UnpackStatus status = UnpackStatus::Damaged;
    std::vector<Entry> entries;
    NameProblem name_problem = NameProblem::None; // for BadName
    std::string bad_name;                         // for BadName, as it stood (for the message)
};

// Reads packed bytes. Every name is checked as check_name does, and against the names before
// it; the first entry is the set. Entries are views' copies, so `packed` may go away after.
Unpacked unpack(std::string_view packed);

} // namespace setlink
