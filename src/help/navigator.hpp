#pragma once
// The help viewer's navigation without any window: which file is open, the topic the main
// window shows, where back leads, the topics visited, and what a hotspot, a button or a
// macro does. Jumps into another help file of the same folder open it (a popup shows beside
// the file the main window keeps); back leads across files. Each viewer (the Qt window, the
// page) draws what it is told through Navigator::View and passes the user's gestures here, so
// that both behave alike.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "help/help_file.hpp"
#include "help/model.hpp"

namespace help {

// Where a hotspot was clicked: the main window, the popup, or a secondary window by its name.
struct Place {
    enum class Kind { Main, Popup, Secondary };
    Kind kind = Kind::Main;
    std::string window;
};

class Navigator {
public:
    // What the viewer shows; texts are UTF-8.
    class View {
    public:
        virtual ~View() = default;
        // The file changed: the title, the topics list and the keyword index (an empty index
        // means there is none to offer); the popup and the secondary windows, which showed
        // topics of the file before, close.
        virtual void show_file() = 0;
        // The main window shows topic `index` (navigator().topic() holds it decoded).
        virtual void show_main(int index) = 0;
        virtual void show_message(const std::string& text) = 0;
        virtual void show_in_window(const std::string& name, int topic) = 0;
        virtual void show_popup(int topic) = 0; // a topic of navigator().popup_file()
        virtual void close_popup() = 0;
        virtual void close_window(const std::string& name) = 0;
        virtual void show_index() = 0;
        virtual void show_history() = 0;
        virtual void closed() = 0; // the whole viewer closes
        // The line that says what could not be shown or run; empty hides it.
        virtual void show_note(const std::string& text) = 0;
    };

    explicit Navigator(View& view) : m_view(view) {}

    // (Re)opens the file and shows its contents topic; a file that cannot be opened or is not
    // a help file is reported in the main window. `shown` names it in the messages.
    void open(const std::string& native_path, const std::string& shown);
    void quit(); // lets the file go and closes the viewer

    bool has_file() const { return m_file != nullptr; }
    const HelpFile& file() const { return *m_file; }
    // The file the popup's topic is from: the main window's, or another one a popup named.
    const HelpFile& popup_file() const { return m_popup_file ? *m_popup_file : *m_file; }
    const std::string& title() const; // the file's title; empty without one
    const std::vector<Keyword>& keywords() const { return m_keywords; }
    const std::vector<int>& visited() const { return m_visited; }
    int current() const { return m_current; } // -1 while a message or nothing shows
    const Topic& topic() const { return m_topic; }

    bool can_go_back() const { return !m_history.empty(); }
    bool can_browse_previous() const { return m_current >= 0 && m_topic.browse_previous >= 0; }
    bool can_browse_next() const { return m_current >= 0 && m_topic.browse_next >= 0; }
    bool has_contents() const { return m_file && m_file->contents_topic() >= 0; }
    bool has_index() const { return m_file && !m_keywords.empty(); }

    // Gestures.
    void show_topic(int index); // as a jump to it does, remembering the one left
    void go_back();
    // A hotspot of the topic shown at `place`: its index into that topic's jumps.
    void follow(const Topic& shown, int jump, const Place& place);
    void run_macro(const std::string& macro, const Place& place = {});

private:
    // A topic shown in the main window once, for back: its file's path and its index.
    struct Visit {
        std::string path;
        int topic = -1;
    };
    // Where a jump leads once the file it names is found: that file (null when it could not be
    // opened, which has been said) and the topic there.
    struct Target {
        std::string path;
        const HelpFile* file = nullptr;
        int topic = -1;
    };

    void reset();
    void message(const std::string& text);
    void render(int index);
    void follow(const Jump& jump, Place place);
    void run_call(const struct MacroCall& call, const Place& place,
                  std::vector<std::string>& not_run);
    bool is_this_file(const std::string& name) const;
    // The path of the help file a jump names, looked up in this file's folder without regard
    // to case; empty when there is none.
    std::string find_file(const std::string& name) const;
    // The file at `path`, opened once and kept; null (and a note) when it cannot be read.
    const HelpFile* other_file(const std::string& path, const std::string& name);
    Target resolve(const Jump& jump, const Place& place);
    // Makes the file at `path` the one the main window shows, keeping back's way to the
    // files before; false (and a note) when it cannot be read.
    bool switch_to(const std::string& path);
    void run_startup_macros();
    void read_keywords(); // of m_file; a damaged index is said and left out
    void note(const std::string& text);

    View& m_view;
    std::unique_ptr<HelpFile> m_file;
    std::string m_path;      // the file's path, as opened
    std::string m_file_name; // the file's own name, as macros may name it
    std::vector<Keyword> m_keywords;
    Topic m_topic; // the topic shown, for its jumps and browse sequence
    std::vector<Visit> m_history;
    std::vector<int> m_visited;
    int m_current = -1;
    // Other files of the folder that jumps and popups opened, by path.
    std::map<std::string, std::unique_ptr<HelpFile>> m_others;
    const HelpFile* m_popup_file = nullptr; // null: the popup is from m_file
    std::string m_popup_path;
};

} // namespace help
