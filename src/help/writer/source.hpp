#pragma once
// The help source that the writer compiles, and its text format (UTF-8):
//
//   title = ソラニカ の ヘルプ          file title; "contents = <context>" names the contents
//   version = 3.1                        3.0, 3.1 (the default) or 4.0
//   window = name | caption | x y w h | #rrggbb | #rrggbb
//                                        a secondary window: position and size in
//                                        thousandths of the screen, the colours of its
//                                        scrolling and non-scrolling regions
//   macro = <macro>                      run when the file is opened
//   == <context> <title>                 starts a topic; its title stays above the scrolling
//                                        text, in the non-scrolling region
//   @keywords word; word                 index keywords (K); "@alinks" for A keywords
//   @browse <sequence>:<order>           browse sequence and place in it
//   @macro <macro>                       run when the topic is shown
//   # <text>                             a heading paragraph
//   [box; tabs 60 120; spacing 18] text  a paragraph with a border, tab stops and line
//                                        spacing (points)
//   <text>                               a paragraph; an empty line is an empty paragraph
//   in text: **bold**, [[shown text|context]] for a jump, [[text|context>window]] for a
//   jump into a secondary window, {{shown text|context}} for a popup, [[text|!Macro()]]
//   for a macro hotspot, <<label|Macro()>> for a button, \t for a tab, \\ for "\",
//   ((w h #rrggbb | x y w h > target; x y w h ? target; x y w h ! Macro())) for a
//   picture of one colour with hotspots: > a jump, ? a popup, ! a macro; a target is
//   "context", "context>window" or "context@file.hlp"
//   ; a comment line
//
// It checks the format and that every jump names a topic and a window, but not the wording.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace help::writer {

// A clickable area of a picture: '>' a jump, '?' a popup, '!' a macro.
struct SourceHotspot {
    char kind = '>';
    int x = 0, y = 0, width = 0, height = 0;
    std::string target; // a context name, or the macro
    std::string window;
    std::string file;
};

struct SourcePicture {
    int width = 0, height = 0;
    std::uint32_t rgb = 0;
    std::vector<SourceHotspot> hotspots;
};

struct Span {
    enum class Link { None, Jump, Popup, Macro, Button, Picture };
    std::string text; // UTF-8
    bool bold = false;
    Link link = Link::None;
    std::string target; // a context name, or the macro of a Macro or Button
    std::string window; // a jump's secondary window
    std::string file;   // a jump or popup into another help file
    SourcePicture picture;
};

struct SourceParagraph {
    bool heading = false;
    bool box = false;
    std::vector<int> tabs; // points
    int line_spacing = 0;  // points; 0 for single spacing
    std::vector<Span> spans;
    // Damage, for testing readers: an unknown command after the text, or a link whose
    // header sizes make no sense.
    bool unknown_command = false;
    bool broken_link = false;
};

struct SourceTopic {
    std::string context;
    std::string title;
    std::vector<std::string> keywords;
    std::vector<std::string> alinks;
    std::string browse; // "sequence:order"; empty outside browse sequences
    std::vector<std::string> macros;
    std::vector<SourceParagraph> paragraphs;
};

struct SourceWindow {
    std::string name;
    std::string caption;
    int x = -1, y = -1, width = -1, height = -1; // thousandths of the screen
    std::uint32_t rgb = 0xFFFFFF;
    std::uint32_t non_scrolling_rgb = 0xFFFFFF;
};

struct Source {
    enum class Version { V30, V31, V40 };
    Version version = Version::V31;
    std::string title;
    std::string contents; // context of the contents topic; the first topic when empty
    std::vector<SourceWindow> windows;
    std::vector<std::string> macros;
    std::vector<SourceTopic> topics;
    // Damage, for testing readers: the first topic block starts with a back reference before
    // its start (which a reader filling with zeros reads as the bytes written).
    bool damage_back_reference = false;
};

// Throws std::runtime_error naming the line of the first mistake.
Source parse_source(std::string_view utf8);

// Throws std::runtime_error when a jump names no topic or window, or a context is defined
// twice.
void check_source(const Source& source);

} // namespace help::writer
