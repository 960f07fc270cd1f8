#pragma once
// Native paths (UTF-8 on Linux) and the Windows-style names found inside question sets.
#include <optional>
#include <string>
#include <string_view>

namespace files {

// The process's current folder, as getcwd gives it (no trailing "/" except for the root).
std::string current_folder();

// The folder of a native path, up to and including its last "/". "/" when there is none.
std::string folder_of(std::string_view native_path);

// Appends a file name taken from a question-set field (code page 932 bytes, "\" as separator,
// possibly "sub\pic.jpg") to a folder that ends in "/". The name is decoded from code page 932
// first, so that the trail byte 0x5C of a character such as ソ or 表 is never a separator; then
// every "\" becomes "/". Nothing else is normalised.
std::string join_field(std::string_view folder, std::string_view field_sjis);

// The file on disk that a path made on Windows means: the exact path when it exists, otherwise
// the path looked up component by component without regard to case (ASCII and full Unicode
// case folding), also accepting entries whose names on disk are still in code page 932 bytes.
// Nothing when no such file exists.
std::optional<std::string> find_existing(std::string_view native_path);

// A path as the file manager shows it, in UTF-8: valid UTF-8 stays as it is, a name still in
// code page 932 bytes is decoded from it.
std::string display_path(std::string_view native_path);

} // namespace files
