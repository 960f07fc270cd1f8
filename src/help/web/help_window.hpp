#pragma once
// The help window of the page: the desktop help window's navigator, drawn as windows of the
// page (help_window.js). Topics go to the page as HTML (help::topic_html) with their pictures;
// the page passes clicks on hotspots, buttons and lists back by index. Never modal: nothing
// waits.
#include <map>
#include <string>

#include "help/navigator.hpp"

namespace toolkit::web {
class WebPlatform;
}

namespace help::web {

// Answers the platform's help commands with a help window made on first use, the one the
// page's help gestures reach.
void connect(toolkit::web::WebPlatform& platform);

class HelpWindow final : private help::Navigator::View {
public:
    // The window made by connect(); nullptr before the first help command.
    static HelpWindow* current();

    // Windows Help's two commands.
    void open(const std::string& native_path);
    void quit();

    // Where the page shows a topic, by the numbers help_window.js has for them (Where): the
    // main window, the popup, the secondary window of a name; the whole viewer, for closing.
    enum class Where { Main = 0, Popup = 1, Secondary = 2, Viewer = 3 };
    // The main window's buttons, numbered as help_window.js numbers them (Button).
    enum class Button { Contents = 0, Index = 1, Back = 2, Previous = 3, Next = 4 };

    // Gestures, from the page. where: the window shown in (`window`, for a secondary one);
    // jump: the index into the jumps of the topic shown there.
    void jump(Where where, const std::string& window, int jump);
    void button(Button which);
    void topic(int index); // from the topics, index or history list

private:
    void show_file() override;
    void show_main(int index) override;
    void show_message(const std::string& text) override;
    void show_in_window(const std::string& name, int topic) override;
    void show_popup(int topic) override;
    void close_popup() override;
    void close_window(const std::string& name) override;
    void show_index() override;
    void show_history() override;
    void closed() override;
    void show_note(const std::string& text) override;

    // Sends a topic to the window at `place`, its regions as HTML and then its pictures.
    void send(Where where, const std::string& window, const std::string& style_json,
              const help::Topic& topic);
    void send_buttons();

    help::Navigator m_navigator{*this};
    std::map<std::string, help::Topic> m_windows; // secondary windows by name, with their topic
    help::Topic m_popup;
};

} // namespace help::web
