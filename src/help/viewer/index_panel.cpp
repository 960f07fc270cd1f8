/*
 * Finds a keyword by its first letters and turns it into a topic number. The word list is filled
 * in the order of m_keywords, so a row is also an index into that vector, and the two must change
 * together. Typing moves the current row; choose_keyword then emits topic_chosen at once for a
 * keyword with one topic, or lists several in the lower list, where choose_topic emits the one
 * picked.
 */
#include "help/viewer/index_panel.hpp"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace help {

IndexPanel::IndexPanel(QWidget* parent) : QWidget(parent) {
    auto* hint = new QLabel(QStringLiteral("ことばの はじめを いれてね"), this);
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("keywordEdit"));
    m_edit->setAccessibleName(QStringLiteral("さがす ことば"));
    m_words = new QListWidget(this);
    m_words->setObjectName(QStringLiteral("keywordList"));
    m_words->setAccessibleName(QStringLiteral("さくいんの ことば"));
    auto* show_button = new QPushButton(QStringLiteral("ひょうじ"), this);
    show_button->setObjectName(QStringLiteral("showKeywordButton"));
    m_topics_label = new QLabel(QStringLiteral("トピックを えらんでね"), this);
    m_topics = new QListWidget(this);
    m_topics->setObjectName(QStringLiteral("keywordTopics"));
    m_topics->setAccessibleName(QStringLiteral("ことばの トピック"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(hint);
    layout->addWidget(m_edit);
    layout->addWidget(m_words, 2);
    layout->addWidget(show_button);
    layout->addWidget(m_topics_label);
    layout->addWidget(m_topics, 1);
    m_topics_label->hide();
    m_topics->hide();

    // textEdited reports only the user's typing, so the m_edit->clear() in clear does not run
    // on_text.
    connect(m_edit, &QLineEdit::textEdited, this, &IndexPanel::on_text);
    connect(m_edit, &QLineEdit::returnPressed, this, &IndexPanel::choose_keyword);
    connect(m_words, &QListWidget::itemActivated, this, &IndexPanel::choose_keyword);
    connect(show_button, &QPushButton::clicked, this, &IndexPanel::choose_keyword);
    connect(m_topics, &QListWidget::itemActivated, this, &IndexPanel::choose_topic);
    connect(m_topics, &QListWidget::itemClicked, this, &IndexPanel::choose_topic);
}

void IndexPanel::set_keywords(std::vector<Keyword> keywords, std::function<QString(int)> title) {
    clear();
    m_keywords = std::move(keywords);
    m_title = std::move(title);
    for (const Keyword& k : m_keywords)
        m_words->addItem(QString::fromUtf8(k.word.data(), static_cast<qsizetype>(k.word.size())));
    // With a row already current, Enter or the button works before anything is typed.
    if (m_words->count() > 0) m_words->setCurrentRow(0);
}

void IndexPanel::clear() {
    m_keywords.clear();
    m_words->clear();
    m_topics->clear();
    m_edit->clear();
    m_topics_label->hide();
    m_topics->hide();
}

void IndexPanel::focus_search() {
    m_edit->setFocus();
    m_edit->selectAll();
}

// Topics on show belong to the keyword chosen before, so they are hidden at the first edit. The
// first match from the top wins, whatever its case: with "Copy", "Cut" and "Paste", "c" goes to
// row 0 and "cu" to row 1. Empty text, or text that begins no word, leaves the row where it was.
void IndexPanel::on_text(const QString& text) {
    m_topics_label->hide();
    m_topics->hide();
    if (text.isEmpty()) return;
    for (int row = 0; row < m_words->count(); ++row)
        if (m_words->item(row)->text().startsWith(text, Qt::CaseInsensitive)) {
            m_words->setCurrentRow(row);
            m_words->scrollToItem(m_words->item(row), QAbstractItemView::PositionAtTop);
            return;
        }
}

void IndexPanel::choose_keyword() {
    int row = m_words->currentRow();
    // The row is -1 when nothing is current, and must be tested before the cast to an unsigned
    // type.
    if (row < 0 || static_cast<std::size_t>(row) >= m_keywords.size()) return;
    const std::vector<int>& topics = m_keywords[row].topics;
    m_topics->clear();
    if (topics.size() == 1) {
        m_topics_label->hide();
        m_topics->hide();
        // Returns right after the signal, because topics refers into m_keywords, which a receiver
        // could replace by calling set_keywords.
        emit topic_chosen(topics[0]);
        return;
    }
    for (int topic : topics) {
        auto* item = new QListWidgetItem(m_title(topic), m_topics);
        // The number goes with the item, since two topics may have the same title.
        item->setData(Qt::UserRole, topic);
    }
    // A keyword with no topics hides the lower list and emits nothing.
    m_topics_label->setVisible(!topics.empty());
    m_topics->setVisible(!topics.empty());
}

void IndexPanel::choose_topic() {
    if (QListWidgetItem* item = m_topics->currentItem())
        emit topic_chosen(item->data(Qt::UserRole).toInt());
}

} // namespace help
