#pragma once
// The help source that the writer compiles, and its text format (UTF-8):
//
//   title = ソラニカ の ヘルプ          file title; "contents = <context>" names the contents
//   == <context> <title>                 starts a topic
//   # <text>                             a heading paragraph
//   <text>                               a paragraph; an empty line is an empty paragraph
//   in text: **bold**, [[shown text|context]] for a jump, \t for a tab, \\ for "\"
//   ; a comment line
//
// It checks the format and that every jump names a topic, but not the wording.
#include <string>
#include <string_view>
#include <vector>

namespace help::writer {

struct Span {
    std::string text; // UTF-8
    bool bold = false;
    std::string jump; // a context name, or empty
};

struct SourceParagraph {
    bool heading = false;
    std::vector<Span> spans;
};

struct SourceTopic {
    std::string context;
    std::string title;
    std::vector<SourceParagraph> paragraphs;
};

struct Source {
    std::string title;
    std::string contents; // context of the contents topic; the first topic when empty
    std::vector<SourceTopic> topics;
};

// Throws std::runtime_error naming the line of the first mistake.
Source parse_source(std::string_view utf8);

} // namespace help::writer
