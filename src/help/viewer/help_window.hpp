#pragma once
// A top-level help window of our own. Never modal; the caller never waits for it. It shows
// one help file at a time: a topic list, the current topic with clickable jumps, and
// "もくじ" and "もどる" buttons. It runs no help macros and opens no other help files.
#include <QWidget>
#include <memory>
#include <vector>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTextBrowser;
class QUrl;

namespace help {

class HelpFile;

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

private:
    void show_message(const QString& text);
    void render(int index);
    void fill_topic_list();
    void on_anchor(const QUrl& url);
    void on_list_item(QListWidgetItem* item);
    void update_buttons();

    std::unique_ptr<HelpFile> m_file;
    std::vector<int> m_history;
    int m_current = -1;
    QPushButton* m_contents_button;
    QPushButton* m_back_button;
    QListWidget* m_topic_list;
    QTextBrowser* m_page;
};

} // namespace help
