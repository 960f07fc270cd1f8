#include "files/paths.hpp"

#include "files/casefold.hpp"
#include "text/sjis.hpp"
#include "text/utf8.hpp"

#include <cerrno>
#include <dirent.h>
#include <memory>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace files {
namespace {

bool exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

bool is_directory(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// How well a directory entry matches the wanted name; lower is better.
enum class Match { Exact, Folded, DecodedFromCp932, None };

Match match(std::string_view entry, std::string_view wanted, const std::string& wanted_folded) {
    if (entry == wanted) return Match::Exact;
    if (text::is_valid_utf8(entry) && fold_case(entry) == wanted_folded) return Match::Folded;
    if (fold_case(text::to_utf8(entry)) == wanted_folded) return Match::DecodedFromCp932;
    return Match::None;
}

// The entry of `folder` that best stands for `wanted`, or nothing. Among equally good matches
// the smallest name wins, so that the answer does not depend on the order readdir gives.
// Only folders are considered when the path goes on below this component.
// `prefix` is the folder's path ending in "/", or empty for the current folder.
std::optional<std::string> find_entry(const std::string& prefix, std::string_view wanted,
                                      bool must_be_folder) {
    const std::string folder = prefix.empty() ? "." : prefix;
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
    if (!dir) return std::nullopt;
    const std::string wanted_folded = fold_case(wanted);
    std::optional<std::string> best;
    Match best_match = Match::None;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..") continue;
        const Match m = match(name, wanted, wanted_folded);
        if (m == Match::None || m > best_match) continue;
        if (m == best_match && best && name >= *best) continue;
        if (must_be_folder && !is_directory(prefix + std::string(name))) continue;
        best = std::string(name);
        best_match = m;
    }
    return best;
}

std::vector<std::string_view> split(std::string_view path) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t slash = path.find('/', start);
        parts.push_back(path.substr(start, slash - start));
        if (slash == std::string_view::npos) return parts;
        start = slash + 1;
    }
}

} // namespace

std::string current_folder() {
    std::vector<char> buffer(256);
    while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
        // Without a current folder no path of the program can be built: better to say so
        // than to carry on from a made-up one.
        if (errno != ERANGE) throw std::system_error(errno, std::generic_category(), "getcwd");
        buffer.resize(buffer.size() * 2);
    }
    return buffer.data();
}

std::string folder_of(std::string_view native_path) {
    const std::size_t slash = native_path.rfind('/');
    if (slash == std::string_view::npos) return "/";
    return std::string(native_path.substr(0, slash + 1));
}

std::string join_field(std::string_view folder, std::string_view field_sjis) {
    std::string name = text::to_utf8(field_sjis);
    for (char& c : name) {
        if (c == '\\') c = '/';
    }
    return std::string(folder) + name;
}

std::optional<std::string> find_existing(std::string_view native_path) {
    if (native_path.empty()) return std::nullopt;
    std::string result(native_path);
    if (exists(result)) return result;

    // Walk down from the root (or the current folder), keeping every component that exists
    // as written and looking up the others. The separators stay exactly as they were.
    const std::vector<std::string_view> parts = split(native_path);
    result.clear();
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) result += '/';
        const std::string_view part = parts[i];
        if (part.empty() || part == "." || part == "..") {
            result += part;
            continue;
        }
        const std::string as_written = result + std::string(part);
        const bool last = i + 1 == parts.size();
        if (last ? exists(as_written) : is_directory(as_written)) {
            result = as_written;
            continue;
        }
        const std::optional<std::string> found = find_entry(result, part, !last);
        if (!found) return std::nullopt;
        result += *found;
    }
    if (!exists(result)) return std::nullopt;
    return result;
}

std::string display_path(std::string_view native_path) {
    if (text::is_valid_utf8(native_path)) return std::string(native_path);
    std::string shown;
    const std::vector<std::string_view> parts = split(native_path);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) shown += '/';
        shown += text::is_valid_utf8(parts[i]) ? std::string(parts[i]) : text::to_utf8(parts[i]);
    }
    return shown;
}

} // namespace files
