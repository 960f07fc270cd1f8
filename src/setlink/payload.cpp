// The link's payload: packing and unpacking entries, and the names they may have.
#include "setlink/payload.hpp"

#include <algorithm>
#include <array>
#include <cstdint>

#include "text/utf8.hpp"

namespace setlink {

namespace {

// Changes ASCII letters only. Bytes of multi-byte UTF-8 characters lie outside A to Z and stay as
// they are, so names that differ in the case of other letters remain different.
std::string ascii_lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return out;
}

// Strict UTF-8: shortest forms only, no surrogates, nothing past U+10FFFF, no controls.
bool is_text(std::string_view name) {
    while (!name.empty()) {
        const auto [code, length] = text::decode_utf8(name);
        // A length of 0 has to end the loop here: removing nothing from the name would repeat it
        // for ever.
        if (length == 0) return false;
        if (code < 0x20 || code == 0x7F) return false; // C0 controls and DEL
        if (code >= 0x80 && code < 0xA0) return false; // C1 controls
        name.remove_prefix(length);
    }
    return true;
}

// Kept in lower case, because check_name lowers a name before looking for it here.
constexpr std::array<std::string_view, 7> kProgramFiles = {
    "mascot.bmp", "maru1.bmp", "batu1.bmp", "maru1.wav", "batu1.wav", "chime.wav", "soranika.hlp"};

// Starts at the highest byte and shifts down to the lowest: 2C 01 00 00 gives 300. The caller must
// have made sure that four bytes exist from `at`. The cast stops a byte over 0x7F from being
// sign-extended into the higher bits.
std::uint32_t read_u32(std::string_view bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (int k = 3; k >= 0; --k)
        value = value << 8 | static_cast<unsigned char>(bytes[at + std::size_t(k)]);
    return value;
}

} // namespace

NameProblem check_name(std::string_view name) {
    if (name.empty()) return NameProblem::Empty;
    if (name.size() > 255) return NameProblem::TooLong;
    if (!is_text(name)) return NameProblem::NotText;
    if (name.find_first_of("\\:") != std::string_view::npos) return NameProblem::Outside;
    std::size_t parts = 0;
    // Walks the parts between slashes: "e/yama.bmp" gives 0 to 1, then 2 to 10. For "a/" the
    // second start equals the size, so the part is empty and the name is refused.
    for (std::size_t start = 0;;) {
        const std::size_t end = std::min(name.find('/', start), name.size());
        const std::string_view part = name.substr(start, end - start);
        if (part.empty()) return NameProblem::Empty;
        if (part == "." || part == "..") return NameProblem::Outside;
        ++parts;
        if (end == name.size()) break;
        start = end + 1;
    }
    if (parts > 2) return NameProblem::TooDeep;
    // Only a name without a folder can replace a program file; "e/mascot.bmp" passes.
    if (parts == 1) {
        const std::string lower = ascii_lower(name);
        if (std::find(kProgramFiles.begin(), kProgramFiles.end(), lower) != kProgramFiles.end())
            return NameProblem::ProgramFile;
    }
    return NameProblem::None;
}

// Checks nothing itself: a name must already fit the single length byte, since 256 would be
// written as 0, and the bytes' size must fit 32 bits.
std::string pack(const std::vector<Entry>& entries) {
    std::string out(1, char(kFormatVersion));
    for (const Entry& entry : entries) {
        out += char(entry.name.size());
        out += entry.name;
        const auto size = std::uint32_t(entry.bytes.size());
        for (int k = 0; k < 4; ++k) out += char((size >> (8 * k)) & 0xFF);
        out += entry.bytes;
    }
    return out;
}

// All or nothing: each failure returns without entries. The status starts as Damaged, which is
// what empty input gets.
Unpacked unpack(std::string_view packed) {
    Unpacked result;
    if (packed.empty()) return result;
    if (static_cast<unsigned char>(packed[0]) != kFormatVersion) {
        result.status = UnpackStatus::UnknownVersion;
        return result;
    }
    std::vector<std::string> seen; // lower-case names so far
    std::size_t at = 1;
    while (at < packed.size()) {
        // Asked before an entry is read, so 401 entries pass and the first byte of another is
        // refused.
        if (result.entries.size() == kMaxEntries) {
            result.status = UnpackStatus::TooMany;
            result.entries.clear();
            return result;
        }
        const std::size_t name_size = static_cast<unsigned char>(packed[at++]);
        // `at` never passes the end, so the subtraction cannot wrap. The 4 covers the length field
        // that read_u32 reads next.
        if (packed.size() - at < name_size + 4) return Unpacked{};
        const std::string_view name = packed.substr(at, name_size);
        at += name_size;
        const std::size_t size = read_u32(packed, at);
        at += 4;
        // Compared with what remains rather than adding size to `at`, a sum that could overflow
        // where size_t has 32 bits.
        if (packed.size() - at < size) return Unpacked{};
        NameProblem problem = check_name(name);
        std::string lower = ascii_lower(name);
        // No entries yet means this is the set's own name.
        if (problem == NameProblem::None && result.entries.empty() &&
            name.find('/') != std::string_view::npos)
            problem = NameProblem::SetInFolder;
        // "E/Yama.bmp" after "e/yama.bmp" is a duplicate; on a file system that ignores case the
        // second would overwrite the first.
        if (problem == NameProblem::None &&
            std::find(seen.begin(), seen.end(), lower) != seen.end())
            problem = NameProblem::Duplicate;
        if (problem != NameProblem::None) {
            // A name that is no text is not repeated in a message.
            const std::string shown = problem == NameProblem::NotText ? "" : std::string(name);
            result = Unpacked{UnpackStatus::BadName, {}, problem, shown};
            return result;
        }
        seen.push_back(std::move(lower));
        result.entries.push_back({std::string(name), std::string(packed.substr(at, size))});
        at += size;
    }
    // A version byte alone carries no set, so it counts as damaged.
    if (result.entries.empty()) return Unpacked{};
    result.status = UnpackStatus::Done;
    return result;
}

} // namespace setlink
