#pragma once
// Text put into HTML (a help topic, a worksheet): the characters that markup would read as its
// own, written as entities.
#include <string>
#include <string_view>

namespace text {

inline std::string html_escaped(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (char c : utf8) {
        switch (c) {
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '&':
            out += "&amp;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

} // namespace text
