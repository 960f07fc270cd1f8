#pragma once
// The |SYSTEM file: the help file's version, how its topics are packed, its title, contents
// topic, secondary windows and start-up macros. Text stays in the file's code page here; the
// help file converts it once it knows the charset.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace help {

// A secondary window as the help project defined it. Position and size are in thousandths
// of the screen, -1 where the project left them to the viewer.
struct WindowStyle {
    std::string type;
    std::string name;
    std::string caption;
    int x = -1;
    int y = -1;
    int width = -1;
    int height = -1;
    bool maximize = false;
    bool on_top = false;
    std::optional<std::uint32_t> rgb;               // scrolling region, 0xRRGGBB
    std::optional<std::uint32_t> non_scrolling_rgb; // non-scrolling region
};

struct SystemInfo {
    int minor = 0;
    std::uint16_t flags = 0;
    std::string title;
    std::optional<std::uint32_t> contents; // TOPICOFFSET
    int charset = -1;                      // from a 4.0 file's CHARSET or LCID record
    std::vector<WindowStyle> windows;
    std::vector<std::string> macros; // run when the file is opened
};

// The last minor version of Windows 3.0 help files.
constexpr int last_30_minor = 16;

// Throws FormatError when the header is not a |SYSTEM header; records after a damaged one
// are left unread.
SystemInfo read_system(std::string_view system);

} // namespace help
