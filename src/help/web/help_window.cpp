/*
 * Drives the page's help windows from a Navigator: the page's gestures come in through the
 * exported C functions, the navigator decides what they mean, and its View callbacks send HTML,
 * pictures and JSON back out through the EM_JS bridges. One HelpWindow, made on the first command
 * that needs it, serves the whole page. It keeps the topics shown in the popup and in each
 * secondary window, because the page names a jump only by its index in the topic shown there. The
 * main window's topic is kept by the navigator itself.
 */
#include "help/web/help_window.hpp"

#include <emscripten.h>
#include <memory>

#include "files/paths.hpp"
#include "help/topic_html.hpp"
#include "toolkit/web/page_calls.hpp"
#include "toolkit/web/platform.hpp"

// Thin bridges to the page's help windows (help_window.js).
// clang-format off
EM_JS(void, js_help_file, (const char* json), { soranika.help.file(JSON.parse(UTF8ToString(json))); });
EM_JS(void, js_help_show,
      (int place, const char* window, const char* style, const char* fixed, const char* page),
      {
          soranika.help.show(place, UTF8ToString(window), JSON.parse(UTF8ToString(style)),
                            UTF8ToString(fixed), UTF8ToString(page));
      });
// HEAPU32 counts in 32-bit words, so the byte address is divided by 4. The subarray is a view of
// the program's memory and not a copy, so the page has to read the pixels during the call.
EM_JS(void, js_help_picture, (int place, const char* window, int index, const void* pixels, int w, int h),
      {
          soranika.help.picture(place, UTF8ToString(window), index,
                               HEAPU32.subarray(pixels >> 2, (pixels >> 2) + w * h), w, h);
      });
EM_JS(void, js_help_state, (const char* json), { soranika.help.state(JSON.parse(UTF8ToString(json))); });
EM_JS(void, js_help_close, (int place, const char* window), { soranika.help.close(place, UTF8ToString(window)); });
EM_JS(void, js_help_side, (const char* tab), { soranika.help.side(UTF8ToString(tab)); });
// clang-format on

namespace help::web {

namespace page = toolkit::web::page;

namespace {

using Where = HelpWindow::Where;

std::string json_bool(bool value) {
    return value ? "true" : "false";
}

// Gives a finished JSON value, quotes included: 0xFF becomes "#0000ff", and no colour becomes
// null.
std::string json_rgb(const std::optional<std::uint32_t>& rgb) {
    if (!rgb) return "null";
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "\"#%06x\"", *rgb & 0xFFFFFFu);
    return buffer;
}

std::unique_ptr<HelpWindow>& the_window() {
    static std::unique_ptr<HelpWindow> window;
    return window;
}

} // namespace

void connect(toolkit::web::WebPlatform& platform) {
    platform.help_handler = [](const std::string& file, toolkit::HelpCommand command) {
        auto& window = the_window();
        // Quit does not create a window just to close it; the other commands make one if needed
        // and open the file.
        if (command == toolkit::HelpCommand::Quit) {
            if (window) window->quit();
            return;
        }
        if (!window) window = std::make_unique<HelpWindow>();
        window->open(file);
    };
}

HelpWindow* HelpWindow::current() {
    return the_window().get();
}

void HelpWindow::open(const std::string& native_path) {
    // The topics of secondary windows go first, so that a late click from one of them finds
    // nothing to follow.
    m_windows.clear();
    js_help_close(int(Where::Viewer), "");
    // Help files come from Windows folders, where the case of a name does not matter.
    const std::string found = files::find_existing(native_path).value_or(native_path);
    // The main window is put up with empty regions before the navigator opens the file, so it is
    // already there for whatever gets shown.
    js_help_show(int(Where::Main), "", R"({"caption":"ヘルプ"})", "", "");
    m_navigator.open(found, files::display_path(native_path));
    send_buttons();
}

void HelpWindow::quit() {
    m_navigator.quit();
}

// Picks the topic that the jump number counts in, and tells the navigator which kind of window the
// click came from.
void HelpWindow::jump(Where where, const std::string& window, int jump) {
    if (!m_navigator.has_file()) return;
    if (where == Where::Popup)
        return m_navigator.follow(m_popup, jump, {help::Place::Kind::Popup, {}});
    if (where == Where::Secondary) {
        const auto it = m_windows.find(window);
        // A click from a window that is no longer in the map is dropped.
        if (it != m_windows.end())
            m_navigator.follow(it->second, jump, {help::Place::Kind::Secondary, window});
        return;
    }
    m_navigator.follow(m_navigator.topic(), jump, {});
}

// Four of the buttons run the help macro of the same effect, so they act just as that macro does
// when a help file calls it. Back goes to the navigator directly.
void HelpWindow::button(Button which) {
    switch (which) {
    case Button::Contents:
        return m_navigator.run_macro("JumpContents()");
    case Button::Index:
        return m_navigator.run_macro("Search()");
    case Button::Back:
        return m_navigator.go_back();
    case Button::Previous:
        return m_navigator.run_macro("Prev()");
    case Button::Next:
        return m_navigator.run_macro("Next()");
    }
}

void HelpWindow::topic(int index) {
    m_navigator.show_topic(index);
}

void HelpWindow::send(Where where, const std::string& window, const std::string& style_json,
                      const help::Topic& topic) {
    // Font numbers in a topic refer to its own file, and a popup's file is asked for separately
    // from the main window's.
    const auto& fonts =
        (where == Where::Popup ? m_navigator.popup_file() : m_navigator.file()).fonts();
    // The temporary strings live until the call returns, and the bridge has turned them into
    // JavaScript strings by then.
    js_help_show(int(where), window.c_str(), style_json.c_str(),
                 help::topic_html(topic, fonts, true).c_str(),
                 help::topic_html(topic, fonts, false).c_str());
    for (std::size_t i = 0; i < topic.pictures.size(); ++i) {
        const help::Picture& p = topic.pictures[i];
        // Pictures with an error or without pixels are skipped but still counted, so the index
        // stays the picture's place in the topic.
        if (p.error.empty() && !p.argb.empty())
            js_help_picture(int(where), window.c_str(), int(i), p.argb.data(), p.width, p.height);
    }
}

// Sends the state of the buttons and the history list as one JSON object. Visited topics go as
// pairs, such as [[3,"Title"],[7,"Other"]]. The file is asked for titles only inside the loop, so
// nothing here needs a file while no topic has been visited.
void HelpWindow::send_buttons() {
    std::string visited = "[";
    for (int index : m_navigator.visited())
        visited += (visited.size() > 1 ? "," : "") + std::string("[") + std::to_string(index) +
                   "," + page::json_string(m_navigator.file().topic_title(std::size_t(index))) +
                   "]";
    js_help_state(("{\"contents\":" + json_bool(m_navigator.has_contents()) +
                   ",\"index\":" + json_bool(m_navigator.has_index()) +
                   ",\"back\":" + json_bool(m_navigator.can_go_back()) +
                   ",\"previous\":" + json_bool(m_navigator.can_browse_previous()) +
                   ",\"next\":" + json_bool(m_navigator.can_browse_next()) + ",\"current\":" +
                   std::to_string(m_navigator.current()) + ",\"visited\":" + visited + "]}")
                      .c_str());
}

void HelpWindow::show_file() {
    // Windows that show topics of the file before close with it.
    close_popup();
    // close_window only tells the page and leaves the map alone, so erasing has to wait until the
    // loop is done.
    for (const auto& [name, topic] : m_windows) close_window(name);
    m_windows.clear();
    const help::HelpFile& file = m_navigator.file();
    std::string topics = "[";
    // Each title travels with its real index, because the page sends that number back. Titles "A",
    // "" and "B" give [[0,"A"],[2,"B"]].
    for (std::size_t i = 0; i < file.topic_count(); ++i) {
        if (file.topic_title(i).empty()) continue; // popups and pieces of topics are not listed
        topics += (topics.size() > 1 ? "," : "") + std::string("[") + std::to_string(i) + "," +
                  page::json_string(file.topic_title(i)) + "]";
    }
    std::string keywords = "[";
    // Each keyword becomes its word and a list of topic pairs, such as ["print",[[3,"Printing"]]].
    for (const help::Keyword& k : m_navigator.keywords()) {
        std::string list;
        for (int t : k.topics)
            list += (list.empty() ? "" : ",") + std::string("[") + std::to_string(t) + "," +
                    page::json_string(file.topic_title(std::size_t(t))) + "]";
        keywords += (keywords.size() > 1 ? "," : "") + std::string("[") +
                    page::json_string(k.word) + ",[" + list + "]]";
    }
    js_help_file(("{\"title\":" + page::json_string("ヘルプ - " + file.title()) +
                  ",\"topics\":" + topics + "],\"keywords\":" + keywords + "]}")
                     .c_str());
}

// The index is not needed, since the navigator already holds the topic to show.
void HelpWindow::show_main(int) {
    send(Where::Main, "", "{}", m_navigator.topic());
    send_buttons();
}

void HelpWindow::show_message(const std::string& text) {
    // Empties both regions first, so the old topic does not stay beside the message.
    js_help_show(int(Where::Main), "", "{}", "", "");
    js_help_state(("{\"message\":" + page::json_string(text) + "}").c_str());
    send_buttons();
}

void HelpWindow::show_in_window(const std::string& name, int topic) {
    const help::HelpFile& file = m_navigator.file();
    const int index = file.window_index(name);
    // A name the file does not define still gets a window, with the default style.
    const help::WindowStyle style =
        index >= 0 ? file.windows()[std::size_t(index)] : help::WindowStyle();
    const std::string json =
        "{\"caption\":" +
        page::json_string(style.caption.empty() ? "ヘルプ - " + file.title() : style.caption) +
        ",\"x\":" + std::to_string(style.x) + ",\"y\":" + std::to_string(style.y) +
        ",\"width\":" + std::to_string(style.width) +
        ",\"height\":" + std::to_string(style.height) + ",\"rgb\":" + json_rgb(style.rgb) +
        ",\"fixedRgb\":" + json_rgb(style.non_scrolling_rgb) + "}";
    // Stored before it is sent, so that jump() finds the topic under this name once a click
    // arrives. Showing another topic in the same window replaces the old one.
    help::Topic& shown = m_windows[name];
    shown = file.topic(std::size_t(topic));
    send(Where::Secondary, name, json, shown);
}

void HelpWindow::show_popup(int topic) {
    // Kept for the clicks that follow, as jump() resolves them against m_popup.
    m_popup = m_navigator.popup_file().topic(std::size_t(topic));
    send(Where::Popup, "", "{}", m_popup);
}

void HelpWindow::close_popup() {
    js_help_close(int(Where::Popup), "");
}

void HelpWindow::close_window(const std::string& name) {
    js_help_close(int(Where::Secondary), name.c_str());
}

void HelpWindow::show_index() {
    js_help_side("index");
}

void HelpWindow::show_history() {
    js_help_side("history");
}

void HelpWindow::closed() {
    m_windows.clear();
    js_help_close(int(Where::Viewer), "");
}

void HelpWindow::show_note(const std::string& text) {
    js_help_state(("{\"note\":" + page::json_string(text) + "}").c_str());
}

} // namespace help::web

// The help window's gestures, from the page.
extern "C" {

EMSCRIPTEN_KEEPALIVE void soranika_help_jump(int where, const char* window, int jump) {
    using Where = help::web::HelpWindow::Where;
    // The number comes from the page and is checked before it becomes a Where. Viewer is left out
    // because it names no single topic.
    if (where < int(Where::Main) || where > int(Where::Secondary)) return;
    if (auto* w = help::web::HelpWindow::current()) w->jump(Where(where), window, jump);
}

EMSCRIPTEN_KEEPALIVE void soranika_help_button(int which) {
    using Button = help::web::HelpWindow::Button;
    // Numbers outside the enum are dropped here, since the switch in button() has no default case.
    if (which < int(Button::Contents) || which > int(Button::Next)) return;
    if (auto* w = help::web::HelpWindow::current()) w->button(Button(which));
}

EMSCRIPTEN_KEEPALIVE void soranika_help_topic(int index) {
    // Before the first help command there is no window, and the gesture is ignored.
    if (auto* w = help::web::HelpWindow::current()) w->topic(index);
}

} // extern "C"
