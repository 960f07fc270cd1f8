#include "help/navigator.hpp"

#include <algorithm>

#include "files/paths.hpp"
#include "help/macros.hpp"

namespace help {

namespace {

std::string lower_ascii(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// A file name as jumps give it, without the folder its author's machine had it in.
std::string base_name(const std::string& name) {
    return name.substr(name.find_last_of("\\/") + 1);
}

// Help folders hold a handful of files; more than this many others opened at once are let go.
constexpr std::size_t kMaxOtherFiles = 16;

} // namespace

const std::string& Navigator::title() const {
    static const std::string none;
    return m_file ? m_file->title() : none;
}

void Navigator::reset() {
    m_file.reset();
    m_path.clear();
    m_file_name.clear();
    m_others.clear();
    m_popup_file = nullptr;
    m_popup_path.clear();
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
    m_path = native_path;
    m_file_name = native_path.substr(native_path.find_last_of('/') + 1);
    read_keywords();
    m_view.show_file();
    if (!m_file->problems().empty())
        note("この ファイルには こわれた ところが あります。よめた ところだけ みせます。");
    if (m_file->contents_topic() >= 0)
        render(m_file->contents_topic());
    else
        message(shown + " には トピックが ありません。");
    run_startup_macros();
}

// What the file asks to run as it opens, of the macros that navigate; the others (buttons,
// menus) change nothing here and are passed over without a note.
void Navigator::run_startup_macros() {
    if (!m_file) return;
    std::vector<std::string> not_run;
    const std::vector<std::string> macros = m_file->startup_macros(); // a jump may change files
    for (const std::string& macro : macros)
        for (const MacroCall& call : parse_macros(macro))
            if (call.action != MacroCall::Action::NotRun && m_file) run_call(call, {}, not_run);
}

void Navigator::read_keywords() {
    m_keywords.clear();
    try {
        m_keywords = m_file->keywords();
    } catch (const FormatError&) {
        note("さくいんが こわれていて つかえません。");
    }
}

void Navigator::quit() {
    reset();
    m_view.closed();
}

void Navigator::show_topic(int index) {
    if (!m_file || index < 0 || static_cast<std::size_t>(index) >= m_file->topic_count()) return;
    if (index == m_current) return;
    if (m_current >= 0) m_history.push_back({m_path, m_current});
    render(index);
}

void Navigator::go_back() {
    if (m_history.empty()) return;
    const Visit previous = m_history.back();
    m_history.pop_back();
    if (previous.path != m_path && !switch_to(previous.path)) return;
    render(previous.topic);
}

void Navigator::message(const std::string& text) {
    m_current = -1;
    m_topic = Topic();
    m_view.show_message(text);
}

void Navigator::render(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= m_file->topic_count()) return;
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
    const Target target = resolve(jump, place);
    if (!target.file) return; // said why
    if (target.topic < 0) return note("とびさきの ページが ありません。");
    note({});
    if (jump.kind == Jump::Kind::Popup) {
        m_popup_file = target.file == m_file.get() ? nullptr : target.file;
        m_popup_path = target.path;
        return m_view.show_popup(target.topic);
    }
    if (place.kind == Place::Kind::Popup) {
        m_view.close_popup();
        place = {};
    }
    if (target.file != m_file.get()) {
        const Visit left{m_path, m_current};
        if (!switch_to(target.path)) return; // nothing shows now: show_topic adds no visit
        if (left.topic >= 0) m_history.push_back(left);
        place = {}; // the windows of the file before have closed
    }
    if (!jump.window.empty() && jump.window != "main")
        return m_view.show_in_window(jump.window, target.topic);
    if (place.kind == Place::Kind::Secondary)
        return m_view.show_in_window(place.window, target.topic);
    show_topic(target.topic);
}

Navigator::Target Navigator::resolve(const Jump& jump, const Place& place) {
    const bool from_popup_file = place.kind == Place::Kind::Popup && m_popup_file;
    if (jump.file.empty()) {
        if (from_popup_file) return {m_popup_path, m_popup_file, jump.topic};
        return {m_path, m_file.get(), jump.topic};
    }
    if (is_this_file(jump.file)) return {m_path, m_file.get(), m_file->topic_for_hash(jump.hash)};
    const std::string path = find_file(jump.file);
    if (path.empty()) {
        note("ヘルプ ファイル「" + jump.file + "」が みつかりません。");
        return {};
    }
    if (path == m_path) return {m_path, m_file.get(), m_file->topic_for_hash(jump.hash)};
    const HelpFile* file = other_file(path, jump.file);
    if (!file) return {};
    return {path, file, file->topic_for_hash(jump.hash)};
}

std::string Navigator::find_file(const std::string& name) const {
    const std::string base = base_name(name);
    if (base.empty() || base == "." || base == "..") return {};
    const std::string folder = m_path.substr(0, m_path.find_last_of('/') + 1);
    return files::find_existing(folder + base).value_or(std::string());
}

const HelpFile* Navigator::other_file(const std::string& path, const std::string& name) {
    auto found = m_others.find(path);
    if (found != m_others.end()) return found->second.get();
    std::unique_ptr<HelpFile> file;
    try {
        file = std::make_unique<HelpFile>(HelpFile::open(path));
    } catch (const NotHelpFileError&) {
        note("「" + name + "」は ヘルプ ファイルでは ありません。");
        return nullptr;
    } catch (const std::exception&) { // cannot be read, or too damaged to show
        note("ヘルプ ファイル「" + name + "」を ひらけません。");
        return nullptr;
    }
    if (m_others.size() >= kMaxOtherFiles) {
        m_others.clear();
        m_popup_file = nullptr;
    }
    return (m_others[path] = std::move(file)).get();
}

bool Navigator::switch_to(const std::string& path) {
    if (!other_file(path, base_name(path))) return false;
    auto next = m_others.find(path);
    std::unique_ptr<HelpFile> file = std::move(next->second);
    m_others.erase(next);
    m_others[m_path] = std::move(m_file); // kept for back and for popups
    m_file = std::move(file);
    m_path = path;
    m_file_name = base_name(path);
    m_popup_file = nullptr;
    m_popup_path.clear();
    m_topic = Topic();
    m_current = -1;
    m_visited.clear();
    read_keywords();
    m_view.show_file();
    return true;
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
        jump.hash = context_hash(argument(1));
        const bool from_popup_file = place.kind == Place::Kind::Popup && m_popup_file;
        if (jump.file.empty())
            jump.topic = (from_popup_file ? m_popup_file : m_file.get())->topic_for_hash(jump.hash);
        return follow(jump, place);
    }
    case MacroCall::Action::JumpContents: {
        const std::string file = split_target(argument(0)).file;
        if (file.empty() || is_this_file(file)) return show_topic(m_file->contents_topic());
        const std::string path = find_file(file);
        if (path.empty()) return note("ヘルプ ファイル「" + file + "」が みつかりません。");
        const Visit left{m_path, m_current};
        if (path != m_path && !switch_to(path)) return;
        if (left.topic >= 0 && left.path != m_path) m_history.push_back(left);
        if (m_file->contents_topic() < 0) return note("とびさきの ページが ありません。");
        return show_topic(m_file->contents_topic());
    }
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
    return lower_ascii(base_name(name)) == lower_ascii(m_file_name);
}

void Navigator::note(const std::string& text) {
    m_view.show_note(text);
}

} // namespace help
