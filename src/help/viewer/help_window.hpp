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
#include "help/navigator.hpp"

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTabWidget;

namespace help {

class IndexPanel;
class TopicView;
class TopicWindow;

// Navigation is the navigator's; this window draws what it is told.
class HelpWindow : public QWidget, private Navigator::View {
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
    int current_topic() const { return m_navigator.current(); }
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
    // Navigator::View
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

    void reset();
    Place place_of(const TopicWindow* window) const;
    void update_buttons();

    Navigator m_navigator{*this};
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
    static void discard(std::unique_ptr<TopicWindow>& window);
    std::map<std::string, std::unique_ptr<TopicWindow>> m_windows;
    std::unique_ptr<TopicWindow> m_popup;
};

} // namespace help
