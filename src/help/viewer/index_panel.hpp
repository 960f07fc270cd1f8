#pragma once
// The keyword index as WinHelp offered it: type the start of a word and the list moves to the
// first keyword it begins; pick a keyword, and pick a topic when several carry it.
#include <QWidget>
#include <functional>
#include <vector>

#include "help/help_file.hpp"

class QLineEdit;
class QListWidget;
class QLabel;

namespace help {

class IndexPanel : public QWidget {
    Q_OBJECT
public:
    explicit IndexPanel(QWidget* parent = nullptr);

    // `title` names a topic in the topics list.
    void set_keywords(std::vector<Keyword> keywords, std::function<QString(int)> title);
    void clear();
    void focus_search();

signals:
    void topic_chosen(int topic);

private:
    void on_text(const QString& text);
    void choose_keyword();
    void choose_topic();

    std::vector<Keyword> m_keywords;
    std::function<QString(int)> m_title;
    QLineEdit* m_edit;
    QListWidget* m_words;
    QLabel* m_topics_label;
    QListWidget* m_topics;
};

} // namespace help
