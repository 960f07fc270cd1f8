#pragma once
// A top-level help window of our own. Never modal; the caller never waits for it. It shows
// one help file at a time: its topics and keyword index beside the current topic, buttons for
// the contents, the index, going back and the browse sequence, popups and secondary windows
// for the jumps that ask for them. It runs the navigation macros and no others, and says which
// it did not run; it opens no other help files.
#include <QWidget>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "help/model.hpp"

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTabWidget;

namespace help {

class HelpFile;
class IndexPanel;
class TopicView;
class TopicWindow;

class HelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget* parent = nullptr);
    ~HelpWindow() override;

    // (Re)opens the file, shows its contents topic, raises the window. A file that cannot be
    // opened or is not a help file is reported in the window itself.
    void show_contents(const QString& native_path);
    // Windows Help's "quit": closes the window and lets the file go.
    void quit();

    // The topic shown, or -1 when the window shows an error or nothing.
    int current_topic() const { return m_current; }
    // Shows a topic of the open file as a jump to it would, remembering the one left.
    void show_topic(int index);
    void go_back();
    // Runs a hotspot's or button's macro; `from` is the secondary window it was clicked in.
    void run_macro(const std::string& macro, TopicWindow* from = nullptr);
    // The line under the page that says what could not be shown or run; empty when none.
    QString note() const;
    // The secondary window of that name, once a jump has opened it.
    TopicWindow* secondary_window(const std::string& name) const;
    TopicWindow* popup() const { return m_popup.get(); }

private:
    void reset();
    void show_message(const QString& text);
    void render(int index);
    void fill_lists();
    void follow(const Jump& jump, TopicWindow* from);
    void show_in_window(const std::string& name, int topic);
    void show_popup(int topic);
    void run_call(const struct MacroCall& call, TopicWindow* from,
                  std::vector<std::string>& not_run);
    bool is_this_file(const std::string& name) const;
    void set_note(const QString& text);
    void update_buttons();

    std::unique_ptr<HelpFile> m_file;
    std::string m_file_name; // the file's own name, as macros may name it
    Topic m_topic;           // the topic shown, for its jumps
    std::vector<int> m_history;
    std::vector<int> m_visited;
    int m_current = -1;
    QPushButton* m_contents_button;
    QPushButton* m_index_button;
    QPushButton* m_back_button;
    QPushButton* m_previous_button;
    QPushButton* m_next_button;
    QTabWidget* m_sidebar;
    QListWidget* m_topic_list;
    IndexPanel* m_index;
    QListWidget* m_history_list;
    TopicView* m_view;
    QLabel* m_note;
    std::map<std::string, std::unique_ptr<TopicWindow>> m_windows;
    std::unique_ptr<TopicWindow> m_popup;
};

} // namespace help
