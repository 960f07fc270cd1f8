#include "help/navigator.hpp"

#include <algorithm>

#include "help/macros.hpp"

namespace help {

namespace {

std::string lower_ascii(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

} // namespace

const std::string& Navigator::title() const {
    static const std::string none;
    return m_file ? m_file->title() : none;
}

void Navigator::reset() {
    m_file.reset();
    m_file_name.clear();
    m_keywords.clear();
    m_topic = Topic();
    m_history.clear();
    m_visited.clear();
    m_current = -1;
    note({});
}

void Navigator::open(const std::string& native_path, const std::string& shown) {
    reset();
    try {
        m_file = std::make_unique<HelpFile>(HelpFile::open(native_path));
    } catch (const OpenError&) {
        return message("ヘルプ ファイル " + shown + " を開けません。");
    } catch (const NotHelpFileError&) {
        return message(shown + " はヘルプ ファイルではありません。");
    } catch (const FormatError& e) {
        return message("ヘルプ ファイル " + shown + " はこわれています。\n(" + e.what() + ")");
    }
    m_file_name = native_path.substr(native_path.find_last_of('/') + 1);
    try {
        m_keywords = m_file->keywords();
    } catch (const FormatError&) {
        note("さくいんが こわれていて つかえません。");
    }
    m_view.show_file();
    if (!m_file->problems().empty())
        note("この ファイルには こわれた ところが あります。よめた ところだけ みせます。");
    if (m_file->contents_topic() >= 0)
        render(m_file->contents_topic());
    else
        message(shown + " には トピックが ありません。");
}

void Navigator::quit() {
    reset();
    m_view.closed();
}

void Navigator::show_topic(int index) {
    if (!m_file || index < 0 || static_cast<std::size_t>(index) >= m_file->topic_count()) return;
    if (index == m_current) return;
    if (m_current >= 0) m_history.push_back(m_current);
    render(index);
}

void Navigator::go_back() {
    if (m_history.empty()) return;
    const int previous = m_history.back();
    m_history.pop_back();
    render(previous);
}

void Navigator::message(const std::string& text) {
    m_current = -1;
    m_topic = Topic();
    m_view.show_message(text);
}

void Navigator::render(int index) {
    m_current = index;
    m_topic = m_file->topic(static_cast<std::size_t>(index));
    if (std::find(m_visited.begin(), m_visited.end(), index) == m_visited.end())
        m_visited.push_back(index);
    m_view.show_main(index);
}

void Navigator::follow(const Topic& shown, int jump, const Place& place) {
    if (jump >= 0 && static_cast<std::size_t>(jump) < shown.jumps.size())
        follow(Jump(shown.jumps[static_cast<std::size_t>(jump)]), place);
}

void Navigator::follow(const Jump& jump, Place place) {
    if (jump.kind == Jump::Kind::Macro) return run_macro(jump.macro, place);
    if (!jump.file.empty() && !is_this_file(jump.file))
        return note("ほかの ヘルプ ファイル「" + jump.file + "」は ひらけません。");
    if (jump.topic < 0) return note("とびさきの ページが ありません。");
    note({});
    if (jump.kind == Jump::Kind::Popup) return m_view.show_popup(jump.topic);
    if (place.kind == Place::Kind::Popup) {
        m_view.close_popup();
        place = {};
    }
    if (!jump.window.empty() && jump.window != "main")
        return m_view.show_in_window(jump.window, jump.topic);
    if (place.kind == Place::Kind::Secondary)
        return m_view.show_in_window(place.window, jump.topic);
    show_topic(jump.topic);
}

void Navigator::run_macro(const std::string& macro, const Place& place) {
    if (!m_file) return;
    note({});
    std::vector<std::string> not_run;
    for (const MacroCall& call : parse_macros(macro)) run_call(call, place, not_run);
    if (not_run.empty()) return;
    std::string names;
    for (const std::string& name : not_run) names += (names.empty() ? "" : "、") + name;
    note("つぎの マクロは じっこう しませんでした: " + names);
}

void Navigator::run_call(const MacroCall& call, const Place& place,
                         std::vector<std::string>& not_run) {
    const auto argument = [&call](std::size_t i) {
        return i < call.arguments.size() ? call.arguments[i] : std::string();
    };
    switch (call.action) {
    case MacroCall::Action::JumpId:
    case MacroCall::Action::PopupId: {
        const MacroTarget target = split_target(argument(0));
        Jump jump;
        jump.kind =
            call.action == MacroCall::Action::PopupId ? Jump::Kind::Popup : Jump::Kind::Topic;
        jump.file = target.file;
        jump.window = target.window;
        jump.topic = m_file->topic_for_context(argument(1));
        return follow(jump, place);
    }
    case MacroCall::Action::JumpContents:
        if (!argument(0).empty() && !is_this_file(split_target(argument(0)).file))
            return note("ほかの ヘルプ ファイル「" + argument(0) + "」は ひらけません。");
        return show_topic(m_file->contents_topic());
    case MacroCall::Action::Back:
        return go_back();
    case MacroCall::Action::Search:
        return m_view.show_index();
    case MacroCall::Action::History:
        return m_view.show_history();
    case MacroCall::Action::CloseWindow:
        if (argument(0).empty() || argument(0) == "main") return quit();
        return m_view.close_window(argument(0));
    case MacroCall::Action::Next:
    case MacroCall::Action::Prev:
        if (m_current >= 0)
            show_topic(call.action == MacroCall::Action::Next ? m_topic.browse_next
                                                              : m_topic.browse_previous);
        return;
    case MacroCall::Action::NotRun:
        not_run.push_back(call.name);
        return;
    }
}

bool Navigator::is_this_file(const std::string& name) const {
    if (name.empty()) return true;
    return lower_ascii(name.substr(name.find_last_of("\\/") + 1)) == lower_ascii(m_file_name);
}

void Navigator::note(const std::string& text) {
    m_view.show_note(text);
}

} // namespace help
