#include "help/macros.hpp"

#include <algorithm>
#include <cctype>

namespace help {

namespace {

struct Known {
    std::string_view long_name;
    std::string_view short_name;
    MacroCall::Action action;
};

constexpr Known known[] = {
    {"JumpId", "JI", MacroCall::Action::JumpId},
    {"PopupId", "PI", MacroCall::Action::PopupId},
    {"JumpContents", "JC", MacroCall::Action::JumpContents},
    {"Contents", "", MacroCall::Action::JumpContents},
    {"Back", "", MacroCall::Action::Back},
    {"Search", "", MacroCall::Action::Search},
    {"History", "", MacroCall::Action::History},
    {"CloseWindow", "CW", MacroCall::Action::CloseWindow},
    {"Next", "", MacroCall::Action::Next},
    {"Prev", "", MacroCall::Action::Prev},
};

bool same(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::string trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return std::string(s);
}

// Reads one argument: "text", `text' or a bare word, up to the next "," or ")".
bool read_argument(std::string_view text, std::size_t& at, std::string& out) {
    while (at < text.size() && text[at] == ' ') ++at;
    if (at >= text.size()) return false;
    char open = text[at];
    if (open == '"' || open == '`') {
        // `...' quotes nest, so a macro can carry another one as its argument.
        std::size_t end = at + 1;
        for (int depth = 1; end < text.size(); ++end) {
            if (open == '"' ? text[end] == '"' : text[end] == '\'' && --depth == 0) break;
            if (open == '`' && text[end] == '`') ++depth;
        }
        if (end >= text.size()) return false;
        out = std::string(text.substr(at + 1, end - at - 1));
        at = end + 1;
        while (at < text.size() && text[at] == ' ') ++at;
        return true;
    }
    std::size_t end = text.find_first_of(",)", at);
    if (end == std::string_view::npos) return false;
    out = trim(text.substr(at, end - at));
    at = end;
    return true;
}

// One call from `at`; false when the text does not have the form Name(arguments).
bool read_call(std::string_view text, std::size_t& at, MacroCall& call) {
    std::size_t open = text.find('(', at);
    if (open == std::string_view::npos) return false;
    call.name = trim(text.substr(at, open - at));
    if (call.name.empty()) return false;
    at = open + 1;
    while (at < text.size() && text[at] == ' ') ++at;
    if (at < text.size() && text[at] == ')') {
        ++at;
        return true;
    }
    while (true) {
        std::string argument;
        if (!read_argument(text, at, argument)) return false;
        call.arguments.push_back(std::move(argument));
        if (at >= text.size()) return false;
        if (text[at++] == ')') return true;
    }
}

} // namespace

std::vector<MacroCall> parse_macros(std::string_view text) {
    std::vector<MacroCall> calls;
    std::size_t at = 0;
    while (at < text.size()) {
        MacroCall call;
        if (!read_call(text, at, call)) {
            MacroCall whole;
            whole.name = trim(text.substr(at));
            calls.push_back(std::move(whole));
            break;
        }
        for (const Known& k : known)
            if (same(call.name, k.long_name) ||
                (!k.short_name.empty() && same(call.name, k.short_name)))
                call.action = k.action;
        calls.push_back(std::move(call));
        while (at < text.size() && (text[at] == ':' || text[at] == ';' || text[at] == ' ')) ++at;
    }
    return calls;
}

MacroTarget split_target(std::string_view file_and_window) {
    MacroTarget target;
    std::size_t bracket = file_and_window.find('>');
    target.file = trim(file_and_window.substr(0, bracket));
    if (bracket != std::string_view::npos)
        target.window = trim(file_and_window.substr(bracket + 1));
    return target;
}

} // namespace help
