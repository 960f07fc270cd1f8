/*
 * Reads the text form of a help source into a Source and checks that its parts fit together.
 * parse_source goes line by line: settings come before the first topic, attributes directly under
 * a topic's heading, and every other line is one paragraph. Each paragraph is cut into options and
 * spans by the helpers. Errors of form are thrown with the line number, while references between
 * topics wait for check_source, because a jump may name a topic that comes later.
 */
#include "help/writer/source.hpp"

#include <cctype>
#include <set>
#include <sstream>
#include <stdexcept>

namespace help::writer {

namespace {

// Never returns, so callers can use the checked value right after the test.
[[noreturn]] void fail(int line, const std::string& why) {
    throw std::runtime_error("line " + std::to_string(line) + ": " + why);
}

// Accepts letters, digits, "_" and ".", which keeps the separators "|", ">" and "@" out of names.
// The cast is needed because isalnum is undefined for negative values.
bool valid_context(std::string_view name) {
    if (name.empty()) return false;
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.')) return false;
    return true;
}

std::string trim(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return std::string(s);
}

// Keeps empty parts and gives at least one: "a;;b" yields "a", "" and "b", and an empty string
// yields one empty part. Each part is trimmed of spaces.
std::vector<std::string> split(std::string_view s, char separator) {
    std::vector<std::string> parts;
    std::size_t at = 0;
    // The end itself counts as a start, so a separator in last place is followed by an empty part.
    while (at <= s.size()) {
        std::size_t end = s.find(separator, at);
        if (end == std::string_view::npos) end = s.size();
        parts.push_back(trim(s.substr(at, end - at)));
        at = end + 1;
    }
    return parts;
}

// A link written between two delimiters: "shown text|target".
Span link_span(std::string_view inner, Span::Link kind, bool bold, int line) {
    std::size_t bar = inner.find('|');
    if (bar == std::string_view::npos) fail(line, "a link is written text|target");
    Span span;
    span.bold = bold;
    span.text = std::string(inner.substr(0, bar));
    std::string target(inner.substr(bar + 1));
    // "[[Back|!Back()]]" runs a macro. Its text is taken whole, so it may hold ">" and "@".
    if (kind == Span::Link::Jump && target.starts_with('!')) {
        kind = Span::Link::Macro;
        target.erase(0, 1);
    } else if (kind == Span::Link::Jump || kind == Span::Link::Popup) {
        std::size_t window = target.find('>');
        if (window != std::string::npos && kind == Span::Link::Jump) {
            span.window = target.substr(window + 1);
            target.resize(window);
        }
        std::size_t file = target.find('@');
        if (file != std::string::npos) {
            span.file = target.substr(file + 1);
            target.resize(file);
        }
        if (!valid_context(target)) fail(line, "bad context name " + target);
    }
    if (span.text.empty() || target.empty()) fail(line, "empty link text or target");
    span.link = kind;
    span.target = std::move(target);
    return span;
}

std::uint32_t colour(const std::string& text, int line);

// "context", "context>window" or "context@file", as jumps name their targets.
void split_target(std::string& target, std::string& window, std::string& file, int line) {
    std::size_t at = target.find('@');
    if (at != std::string::npos) {
        file = target.substr(at + 1);
        target.resize(at);
    }
    std::size_t bracket = target.find('>');
    if (bracket != std::string::npos) {
        window = target.substr(bracket + 1);
        target.resize(bracket);
    }
    if (!valid_context(target)) fail(line, "bad context name " + target);
}

// "w h #rrggbb | x y w h > target; ..."
Span picture_span(std::string_view inner, int line) {
    Span span;
    span.link = Span::Link::Picture;
    const std::vector<std::string> parts = split(inner, '|');
    std::istringstream head(parts[0]);
    std::string rgb;
    // Sides run from 1 to 2000; the picture writer stores them doubled in 16 bits and relies on
    // this limit.
    if (!(head >> span.picture.width >> span.picture.height >> rgb) || span.picture.width <= 0 ||
        span.picture.height <= 0 || span.picture.width > 2000 || span.picture.height > 2000)
        fail(line, "a picture is written ((width height #rrggbb | hotspots))");
    span.picture.rgb = colour(rgb, line);
    // Without a "|" the picture has no hotspots. After one, each part between semicolons must be a
    // full hotspot, so a trailing ";" is an error.
    if (parts.size() < 2) return span;
    for (const std::string& text : split(parts[1], ';')) {
        std::istringstream words(text);
        SourceHotspot h;
        if (!(words >> h.x >> h.y >> h.width >> h.height >> h.kind) ||
            std::string_view(">?!").find(h.kind) == std::string_view::npos)
            fail(line, "a hotspot is written x y w h > target (or ? or !)");
        // Takes the rest of the text, so a macro may contain spaces, but not "|" or ";", which
        // were split on before.
        std::getline(words, h.target);
        h.target = trim(h.target);
        if (h.kind != '!') split_target(h.target, h.window, h.file, line);
        if (h.target.empty()) fail(line, "a hotspot without a target");
        span.picture.hotspots.push_back(std::move(h));
    }
    return span;
}

// Scans once from left to right. Plain text collects in current, and each link, picture or change
// of weight first flushes it, so spans stay in reading order.
std::vector<Span> parse_spans(std::string_view text, int line) {
    struct Delimiter {
        std::string_view open, close;
        Span::Link kind;
    };
    static constexpr Delimiter links[] = {{"[[", "]]", Span::Link::Jump},
                                          {"{{", "}}", Span::Link::Popup},
                                          {"<<", ">>", Span::Link::Button}};
    std::vector<Span> spans;
    Span current;
    // Clears only the text. The weight stays, so bold goes on after a link or picture, and a link
    // inside bold text is bold too.
    auto flush = [&] {
        if (!current.text.empty()) spans.push_back(current);
        current.text.clear();
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const Delimiter* link = nullptr;
        for (const Delimiter& d : links)
            if (text.compare(i, 2, d.open) == 0) link = &d;
        if (text.compare(i, 2, "((") == 0) {
            std::size_t end = text.find("))", i + 2);
            if (end == std::string_view::npos) fail(line, "picture without ))");
            flush();
            spans.push_back(picture_span(text.substr(i + 2, end - i - 2), line));
            // Stops on the second closing character; the loop's own step then moves past it.
            i = end + 1;
        } else if (link) {
            std::size_t end = text.find(link->close, i + 2);
            if (end == std::string_view::npos)
                fail(line, "link without " + std::string(link->close));
            flush();
            spans.push_back(
                link_span(text.substr(i + 2, end - i - 2), link->kind, current.bold, line));
            i = end + 1;
        } else if (text.compare(i, 2, "**") == 0) {
            // The text so far must go out with its old weight before the switch.
            flush();
            current.bold = !current.bold;
            ++i;
        } else if (text.compare(i, 2, "\\t") == 0) {
            current.text += '\t';
            ++i;
        } else if (text.compare(i, 2, "\\\\") == 0) {
            // Both characters are consumed here, so two backslashes and a "t" give a backslash and
            // a "t", not a tab.
            current.text += '\\';
            ++i;
        } else {
            current.text += text[i];
        }
    }
    // Bold does not carry over to the next line, so each paragraph must close its own.
    if (current.bold) fail(line, "** left open");
    flush();
    return spans;
}

// "[box; tabs 60 120; spacing 18] text"
std::string_view paragraph_options(std::string_view line, SourceParagraph& p, int number) {
    // A line starting with "[[" is a link, not options. For "[box; tabs 60 120] x" this sets the
    // box and two tab stops and returns "x".
    if (!line.starts_with("[") || line.starts_with("[[")) return line;
    std::size_t end = line.find("] ");
    if (end == std::string_view::npos) fail(number, "paragraph options are written [...] text");
    for (const std::string& option : split(line.substr(1, end - 1), ';')) {
        std::istringstream words(option);
        std::string name;
        words >> name;
        int value = 0;
        if (name == "box") {
            p.box = true;
        } else if (name == "tabs") {
            while (words >> value) p.tabs.push_back(value);
        } else if (name == "spacing" && words >> value) {
            p.line_spacing = value;
        } else {
            fail(number, "unknown paragraph option " + option);
        }
    }
    return line.substr(end + 2);
}

std::uint32_t colour(const std::string& text, int line) {
    if (text.size() != 7 || text[0] != '#') fail(line, "a colour is written #rrggbb");
    // "#ff8000" becomes 0xFF8000, with red in the high byte, the layout the picture writer takes
    // apart.
    return static_cast<std::uint32_t>(std::stoul(text.substr(1), nullptr, 16));
}

SourceWindow parse_window(const std::string& value, int line) {
    std::vector<std::string> parts = split(value, '|');
    // Exactly five parts are required, so a caption cannot contain "|".
    if (parts.size() != 5) fail(line, "window = name | caption | x y w h | #rgb | #rgb");
    SourceWindow w;
    w.name = parts[0];
    w.caption = parts[1];
    std::istringstream place(parts[2]);
    if (!(place >> w.x >> w.y >> w.width >> w.height)) fail(line, "window place is x y w h");
    w.rgb = colour(parts[3], line);
    w.non_scrolling_rgb = colour(parts[4], line);
    // The length is counted in bytes of UTF-8, so a name outside ASCII reaches the limit with
    // fewer letters.
    if (w.name.empty() || w.name.size() > 8) fail(line, "a window name has 1 to 8 letters");
    return w;
}

void parse_setting(Source& source, std::string_view line, int number) {
    // Splits at the first " = ", with its spaces, so the value may contain another one.
    std::size_t eq = line.find(" = ");
    if (eq == std::string_view::npos) fail(number, "expected \"title = ...\" or a topic");
    std::string_view key = line.substr(0, eq);
    std::string value(line.substr(eq + 3));
    if (key == "title") {
        source.title = value;
    } else if (key == "contents") {
        source.contents = value;
    } else if (key == "version") {
        if (value == "3.0")
            source.version = Source::Version::V30;
        else if (value == "3.1")
            source.version = Source::Version::V31;
        else if (value == "4.0")
            source.version = Source::Version::V40;
        else
            fail(number, "version is 3.0, 3.1 or 4.0");
    } else if (key == "window") {
        // The order of these lines matters: a window's index in this list is the number that jumps
        // store.
        source.windows.push_back(parse_window(value, number));
    } else if (key == "macro") {
        source.macros.push_back(value);
    } else {
        fail(number, "unknown setting " + std::string(key));
    }
}

// The name runs to the first space and the rest is the value. Repeated @keywords, @alinks and
// @macro lines add up, while a later @browse replaces the earlier one.
void parse_topic_attribute(SourceTopic& topic, std::string_view line, int number) {
    std::size_t space = line.find(' ');
    std::string_view name = line.substr(0, space);
    std::string value = space == std::string_view::npos ? "" : trim(line.substr(space + 1));
    if (name == "@keywords")
        for (std::string& k : split(value, ';')) topic.keywords.push_back(std::move(k));
    else if (name == "@alinks")
        for (std::string& k : split(value, ';')) topic.alinks.push_back(std::move(k));
    else if (name == "@browse" && value.find(':') != std::string::npos)
        topic.browse = value;
    else if (name == "@macro" && !value.empty())
        topic.macros.push_back(value);
    else
        fail(number, "unknown topic attribute " + std::string(line));
}

} // namespace

Source parse_source(std::string_view utf8) {
    Source source;
    int line_number = 0;
    std::size_t at = 0;
    // Also reads a last line without a newline. A text that ends in one gives a further empty
    // line, which the trimming at the end removes from the last topic.
    while (at <= utf8.size()) {
        std::size_t end = utf8.find('\n', at);
        if (end == std::string_view::npos) end = utf8.size();
        std::string_view line = utf8.substr(at, end - at);
        at = end + 1;
        ++line_number;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // Such lines are comments anywhere, even inside a topic, so no paragraph can begin with
        // ";".
        if (line.starts_with(";")) continue;
        if (line.starts_with("== ")) {
            std::string_view rest = line.substr(3);
            std::size_t space = rest.find(' ');
            SourceTopic topic;
            // "== intro Getting started" gives the context "intro" and the title "Getting
            // started". Without a second space the title stays empty.
            topic.context = std::string(rest.substr(0, space));
            if (space != std::string_view::npos) topic.title = std::string(rest.substr(space + 1));
            if (!valid_context(topic.context)) fail(line_number, "bad context name");
            source.topics.push_back(std::move(topic));
            continue;
        }
        if (source.topics.empty()) {
            if (!line.empty()) parse_setting(source, line, line_number);
            continue;
        }
        SourceTopic& topic = source.topics.back();
        // An empty line counts as a paragraph and so ends the attributes; after it, a line
        // starting with "@" is ordinary text.
        if (line.starts_with("@") && topic.paragraphs.empty()) {
            parse_topic_attribute(topic, line, line_number);
            continue;
        }
        SourceParagraph paragraph;
        if (line.starts_with("# ")) {
            paragraph.heading = true;
            line.remove_prefix(2);
        }
        // The heading mark is removed first, so options on a heading are written "# [box] Title".
        line = paragraph_options(line, paragraph, line_number);
        paragraph.spans = parse_spans(line, line_number);
        topic.paragraphs.push_back(std::move(paragraph));
    }
    // Trailing empty lines of a topic are the file's layout, not the topic's.
    for (auto& topic : source.topics)
        while (!topic.paragraphs.empty() && topic.paragraphs.back().spans.empty())
            topic.paragraphs.pop_back();
    check_source(source);
    return source;
}

// Checks what single lines cannot show: that there is a topic, that contexts are unique, and that
// names used by links and settings exist. The writer looks up topics and windows without further
// tests and depends on this.
void check_source(const Source& source) {
    if (source.topics.empty()) throw std::runtime_error("no topics");
    std::set<std::string> contexts, windows;
    for (const auto& topic : source.topics)
        if (!contexts.insert(topic.context).second)
            throw std::runtime_error("context " + topic.context + " is defined twice");
    for (const auto& window : source.windows) windows.insert(window.name);
    for (const auto& topic : source.topics)
        for (const auto& p : topic.paragraphs)
            for (const auto& span : p.spans) {
                // Macros name no context, and a context in another file cannot be looked up here,
                // so both are passed over.
                for (const SourceHotspot& h : span.picture.hotspots)
                    if (h.kind != '!' && h.file.empty() && !contexts.count(h.target))
                        throw std::runtime_error("topic " + topic.context +
                                                 " has a hotspot to unknown context " + h.target);
                bool jumps = span.link == Span::Link::Jump || span.link == Span::Link::Popup;
                if (jumps && span.file.empty() && !contexts.count(span.target))
                    throw std::runtime_error("topic " + topic.context +
                                             " jumps to unknown context " + span.target);
                // A window that goes with another file belongs to that file's list, not to this
                // one.
                if (!span.window.empty() && span.file.empty() && !windows.count(span.window))
                    throw std::runtime_error("topic " + topic.context +
                                             " jumps into unknown window " + span.window);
            }
    // An empty setting is allowed, since the writer then opens the first topic.
    if (!source.contents.empty() && !contexts.count(source.contents))
        throw std::runtime_error("contents names unknown context " + source.contents);
}

} // namespace help::writer
