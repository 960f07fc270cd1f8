#include "help/writer/source.hpp"

#include <cctype>
#include <set>
#include <stdexcept>

namespace help::writer {

namespace {

[[noreturn]] void fail(int line, const std::string& why) {
    throw std::runtime_error("line " + std::to_string(line) + ": " + why);
}

bool valid_context(std::string_view name) {
    if (name.empty()) return false;
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.')) return false;
    return true;
}

std::vector<Span> parse_spans(std::string_view text, int line) {
    std::vector<Span> spans;
    Span current;
    auto flush = [&] {
        if (!current.text.empty()) spans.push_back(current);
        current.text.clear();
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 2, "**") == 0) {
            flush();
            current.bold = !current.bold;
            ++i;
        } else if (text.compare(i, 2, "[[") == 0) {
            std::size_t end = text.find("]]", i);
            std::size_t bar = text.find('|', i);
            if (end == std::string_view::npos || bar == std::string_view::npos || bar > end)
                fail(line, "a jump is written [[text|context]]");
            flush();
            Span jump = current;
            jump.text = std::string(text.substr(i + 2, bar - i - 2));
            jump.jump = std::string(text.substr(bar + 1, end - bar - 1));
            if (jump.text.empty() || !valid_context(jump.jump))
                fail(line, "empty jump text or bad context name");
            spans.push_back(jump);
            i = end + 1;
        } else if (text.compare(i, 2, "\\t") == 0) {
            current.text += '\t';
            ++i;
        } else if (text.compare(i, 2, "\\\\") == 0) {
            current.text += '\\';
            ++i;
        } else {
            current.text += text[i];
        }
    }
    if (current.bold) fail(line, "** left open");
    flush();
    return spans;
}

} // namespace

Source parse_source(std::string_view utf8) {
    Source source;
    int line_number = 0;
    std::size_t at = 0;
    while (at <= utf8.size()) {
        std::size_t end = utf8.find('\n', at);
        if (end == std::string_view::npos) end = utf8.size();
        std::string_view line = utf8.substr(at, end - at);
        at = end + 1;
        ++line_number;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.starts_with(";")) continue;
        if (line.starts_with("== ")) {
            std::string_view rest = line.substr(3);
            std::size_t space = rest.find(' ');
            SourceTopic topic;
            topic.context = std::string(rest.substr(0, space));
            if (space != std::string_view::npos) topic.title = std::string(rest.substr(space + 1));
            if (!valid_context(topic.context)) fail(line_number, "bad context name");
            source.topics.push_back(std::move(topic));
            continue;
        }
        if (source.topics.empty()) {
            if (line.empty()) continue;
            std::size_t eq = line.find(" = ");
            if (eq == std::string_view::npos)
                fail(line_number, "expected \"title = ...\" or a topic");
            std::string_view key = line.substr(0, eq);
            std::string value(line.substr(eq + 3));
            if (key == "title")
                source.title = value;
            else if (key == "contents")
                source.contents = value;
            else
                fail(line_number, "unknown setting " + std::string(key));
            continue;
        }
        SourceParagraph paragraph;
        if (line.starts_with("# ")) {
            paragraph.heading = true;
            line.remove_prefix(2);
        }
        paragraph.spans = parse_spans(line, line_number);
        source.topics.back().paragraphs.push_back(std::move(paragraph));
    }
    // Trailing empty lines of a topic are the file's layout, not the topic's.
    for (auto& topic : source.topics)
        while (!topic.paragraphs.empty() && topic.paragraphs.back().spans.empty())
            topic.paragraphs.pop_back();

    std::set<std::string> contexts;
    for (const auto& topic : source.topics)
        if (!contexts.insert(topic.context).second)
            throw std::runtime_error("context " + topic.context + " is defined twice");
    for (const auto& topic : source.topics)
        for (const auto& p : topic.paragraphs)
            for (const auto& span : p.spans)
                if (!span.jump.empty() && !contexts.count(span.jump))
                    throw std::runtime_error("topic " + topic.context +
                                             " jumps to unknown context " + span.jump);
    if (!source.contents.empty() && !contexts.count(source.contents))
        throw std::runtime_error("contents names unknown context " + source.contents);
    if (source.topics.empty()) throw std::runtime_error("no topics");
    return source;
}

} // namespace help::writer
