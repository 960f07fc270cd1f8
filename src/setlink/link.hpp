#pragma once
// A link that carries a question set: the page's address, "#", and the set's payload
// (payload.hpp) deflated and written in URL-safe base64. The fragment never reaches a server.
// Making checks that the link stays within the limits below; reading treats the fragment as
// input from anyone: bounded before and while it is inflated, every name checked, and the set
// read with the program's own reader. Writing the files and starting the program are the
// callers' part.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "setlink/payload.hpp"

namespace setlink {

// The payload deflated is at most 32 KiB, so the fragment at most 43,691 characters: an
// address that browsers, chat tools and class tools pass on whole. Unpacked it is at most
// 1 MiB, which bounds what a link can make the page inflate and write.
inline constexpr std::size_t kMaxDeflated = 32 * 1024;
inline constexpr std::size_t kMaxFragment = (kMaxDeflated * 4 + 2) / 3;
inline constexpr std::size_t kMaxPacked = 1024 * 1024;

struct MadeLink {
    bool fits = false;      // within the limits; otherwise `link` is empty
    std::string link;       // address (without its own fragment) + "#" + fragment
    std::size_t packed = 0; // bytes before deflating
    std::size_t deflated = 0;
};

// The entries' names must pass check_name (the collector makes sure of it).
MadeLink make_link(std::string_view address, const std::vector<Entry>& entries);

enum class LinkError {
    None,
    TooLong,        // the fragment is over kMaxFragment
    NotBase64,      // a character that base64url has not, or an impossible length
    CutOff,         // the deflated stream ends early: the link was cut
    Damaged,        // not a stream of ours, or entries that do not fit together
    TooLarge,       // it would inflate to more than kMaxPacked
    UnknownVersion, // made by a later version of the format
    BadName,        // a name that could reach outside the page's folder, or replace its files
    TooMany,        // more entries than a set can name
    NotASet,        // the first entry holds no question when the program reads it
};

struct OpenedLink {
    LinkError error = LinkError::None;
    std::vector<Entry> entries; // the set first; empty unless error is None
    int questions = 0;          // as the program's reader counts them
    std::string bad_name;       // for BadName
};

// Reads the fragment (with or without its "#").
OpenedLink read_fragment(std::string_view fragment);

// What the page tells the visitor about a link that could not be opened (UTF-8, for children
// and their teachers), or an empty text when it opened.
std::string message(const OpenedLink& opened);

} // namespace setlink
