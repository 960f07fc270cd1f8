#include "help/viewer/help_window.hpp"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

#include "help/help_file.hpp"
#include "help/macros.hpp"
#include "help/viewer/index_panel.hpp"
#include "help/viewer/topic_document.hpp"
#include "help/viewer/topic_view.hpp"
#include "help/viewer/topic_window.hpp"

namespace help {

namespace {

QString from_utf8(const std::string& s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

QPushButton* make_button(QWidget* parent, const QString& text, const char* name) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

QListWidget* make_list(QWidget* parent, const char* name, const QString& accessible) {
    auto* list = new QListWidget(parent);
    list->setObjectName(QString::fromLatin1(name));
    list->setAccessibleName(accessible);
    return list;
}

int item_topic(QListWidgetItem* item) {
    return item ? item->data(Qt::UserRole).toInt() : -1;
}

} // namespace

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setWindowTitle(QStringLiteral("ヘルプ"));
    setFont(QFont(QString::fromLatin1(help_font_family), 10));
    resize(760, 540);

    m_contents_button = make_button(this, QStringLiteral("もくじ"), "contentsButton");
    m_index_button = make_button(this, QStringLiteral("さくいん"), "indexButton");
    m_back_button = make_button(this, QStringLiteral("もどる"), "backButton");
    m_previous_button = make_button(this, QStringLiteral("<<"), "browsePreviousButton");
    m_previous_button->setAccessibleName(QStringLiteral("まえの ページ"));
    m_next_button = make_button(this, QStringLiteral(">>"), "browseNextButton");
    m_next_button->setAccessibleName(QStringLiteral("つぎの ページ"));
    m_topic_list = make_list(this, "topicList", QStringLiteral("トピックの いちらん"));
    m_index = new IndexPanel(this);
    m_history_list = make_list(this, "historyList", QStringLiteral("みた ページ"));
    m_sidebar = new QTabWidget(this);
    m_sidebar->setObjectName(QStringLiteral("sidebar"));
    m_sidebar->addTab(m_topic_list, QStringLiteral("もくじ"));
    m_sidebar->addTab(m_index, QStringLiteral("さくいん"));
    m_sidebar->addTab(m_history_list, QStringLiteral("れきし"));
    m_view = new TopicView(this);
    m_view->setObjectName(QStringLiteral("mainView"));
    m_note = new QLabel(this);
    m_note->setObjectName(QStringLiteral("note"));
    m_note->setWordWrap(true);
    m_note->setStyleSheet(QStringLiteral("color: #a00000;"));
    m_note->hide();

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b :
         {m_contents_button, m_index_button, m_back_button, m_previous_button, m_next_button})
        buttons->addWidget(b);
    buttons->addStretch();
    auto* splitter = new QSplitter(this);
    splitter->addWidget(m_sidebar);
    splitter->addWidget(m_view);
    splitter->setSizes({200, 560});
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(splitter, 1);
    layout->addWidget(m_note);

    connect(m_contents_button, &QPushButton::clicked, this,
            [this] { run_macro("JumpContents()"); });
    connect(m_index_button, &QPushButton::clicked, this, [this] { run_macro("Search()"); });
    connect(m_back_button, &QPushButton::clicked, this, &HelpWindow::go_back);
    connect(m_previous_button, &QPushButton::clicked, this, [this] { run_macro("Prev()"); });
    connect(m_next_button, &QPushButton::clicked, this, [this] { run_macro("Next()"); });
    connect(m_view, &TopicView::jump_clicked, this, [this](int jump) {
        if (jump >= 0 && static_cast<std::size_t>(jump) < m_topic.jumps.size())
            follow(Jump(m_topic.jumps[jump]), nullptr);
    });
    for (QListWidget* list : {m_topic_list, m_history_list}) {
        connect(list, &QListWidget::itemActivated, this,
                [this](QListWidgetItem* item) { show_topic(item_topic(item)); });
        connect(list, &QListWidget::itemClicked, this,
                [this](QListWidgetItem* item) { show_topic(item_topic(item)); });
    }
    connect(m_index, &IndexPanel::topic_chosen, this, &HelpWindow::show_topic);
    update_buttons();
}

HelpWindow::~HelpWindow() = default;

void HelpWindow::reset() {
    m_windows.clear();
    m_popup.reset();
    m_file.reset();
    m_topic = Topic();
    m_history.clear();
    m_visited.clear();
    m_current = -1;
    m_topic_list->clear();
    m_history_list->clear();
    m_index->clear();
    set_note({});
}

void HelpWindow::show_contents(const QString& native_path) {
    reset();
    const QString shown = QDir::toNativeSeparators(native_path);
    try {
        m_file = std::make_unique<HelpFile>(
            HelpFile::open(QFile::encodeName(native_path).toStdString()));
        m_file_name = QFileInfo(native_path).fileName().toStdString();
        setWindowTitle(QStringLiteral("ヘルプ - %1").arg(from_utf8(m_file->title())));
        fill_lists();
        if (!m_file->problems().empty())
            set_note(QStringLiteral("この ファイルには こわれた ところが あります。"
                                    "よめた ところだけ みせます。"));
        if (m_file->contents_topic() >= 0)
            render(m_file->contents_topic());
        else
            show_message(QStringLiteral("%1 には トピックが ありません。").arg(shown));
    } catch (const OpenError&) {
        show_message(QStringLiteral("ヘルプ ファイル %1 を開けません。").arg(shown));
    } catch (const NotHelpFileError&) {
        show_message(QStringLiteral("%1 はヘルプ ファイルではありません。").arg(shown));
    } catch (const FormatError& e) {
        show_message(QStringLiteral("ヘルプ ファイル %1 はこわれています。\n(%2)")
                         .arg(shown, from_utf8(e.what())));
    }
    if (!m_file) setWindowTitle(QStringLiteral("ヘルプ"));
    update_buttons();
    show();
    raise();
    activateWindow();
}

void HelpWindow::quit() {
    reset();
    close();
    update_buttons();
}

void HelpWindow::show_topic(int index) {
    if (!m_file || index < 0 || static_cast<std::size_t>(index) >= m_file->topic_count()) return;
    if (index == m_current) return;
    if (m_current >= 0) m_history.push_back(m_current);
    render(index);
    update_buttons();
}

void HelpWindow::go_back() {
    if (m_history.empty()) return;
    int previous = m_history.back();
    m_history.pop_back();
    render(previous);
    update_buttons();
}

QString HelpWindow::note() const {
    return m_note->isVisible() ? m_note->text() : QString();
}

TopicWindow* HelpWindow::secondary_window(const std::string& name) const {
    auto it = m_windows.find(name);
    return it == m_windows.end() ? nullptr : it->second.get();
}

void HelpWindow::show_message(const QString& text) {
    m_current = -1;
    m_topic = Topic();
    m_view->show_message(text);
}

void HelpWindow::render(int index) {
    m_current = index;
    m_topic = m_file->topic(static_cast<std::size_t>(index));
    m_view->show_topic(m_topic, m_file->fonts());
    for (int row = 0; row < m_topic_list->count(); ++row)
        if (item_topic(m_topic_list->item(row)) == index) {
            QSignalBlocker quiet(m_topic_list);
            m_topic_list->setCurrentRow(row);
        }
    if (std::find(m_visited.begin(), m_visited.end(), index) == m_visited.end()) {
        m_visited.push_back(index);
        auto* item = new QListWidgetItem(from_utf8(m_topic.title), m_history_list);
        item->setData(Qt::UserRole, index);
    }
}

void HelpWindow::fill_lists() {
    for (std::size_t i = 0; i < m_file->topic_count(); ++i) {
        const std::string& title = m_file->topic_title(i);
        if (title.empty()) continue; // popups and pieces of topics have no title to list
        auto* item = new QListWidgetItem(from_utf8(title), m_topic_list);
        item->setData(Qt::UserRole, static_cast<int>(i));
    }
    std::vector<Keyword> keywords;
    try {
        keywords = m_file->keywords();
    } catch (const FormatError&) {
        set_note(QStringLiteral("さくいんが こわれていて つかえません。"));
    }
    m_sidebar->setTabEnabled(1, !keywords.empty());
    m_index->set_keywords(std::move(keywords), [this](int topic) {
        return from_utf8(m_file->topic_title(static_cast<std::size_t>(topic)));
    });
}

void HelpWindow::follow(const Jump& jump, TopicWindow* from) {
    if (jump.kind == Jump::Kind::Macro) return run_macro(jump.macro, from);
    if (!jump.file.empty() && !is_this_file(jump.file))
        return set_note(QStringLiteral("ほかの ヘルプ ファイル「%1」は ひらけません。")
                            .arg(from_utf8(jump.file)));
    if (jump.topic < 0) return set_note(QStringLiteral("とびさきの ページが ありません。"));
    set_note({});
    if (jump.kind == Jump::Kind::Popup) return show_popup(jump.topic);
    if (m_popup && from == m_popup.get()) {
        m_popup->close();
        from = nullptr;
    }
    if (!jump.window.empty() && jump.window != "main")
        return show_in_window(jump.window, jump.topic);
    if (from) return from->show_topic(*m_file, jump.topic);
    show_topic(jump.topic);
}

void HelpWindow::show_in_window(const std::string& name, int topic) {
    auto& window = m_windows[name];
    if (!window) {
        window = std::make_unique<TopicWindow>(TopicWindow::Kind::Secondary, this);
        int style = m_file->window_index(name);
        window->apply_style(style >= 0 ? m_file->windows()[style] : WindowStyle(), windowTitle());
        connect(window.get(), &TopicWindow::jump_clicked, this, [this](TopicWindow* w, int jump) {
            if (jump >= 0 && static_cast<std::size_t>(jump) < w->topic().jumps.size())
                follow(Jump(w->topic().jumps[jump]), w);
        });
    }
    window->show_topic(*m_file, topic);
}

void HelpWindow::show_popup(int topic) {
    m_popup = std::make_unique<TopicWindow>(TopicWindow::Kind::Popup, this);
    connect(m_popup.get(), &TopicWindow::jump_clicked, this, [this](TopicWindow* w, int jump) {
        if (jump >= 0 && static_cast<std::size_t>(jump) < w->topic().jumps.size())
            follow(Jump(w->topic().jumps[jump]), w);
    });
    m_popup->show_topic(*m_file, topic);
}

void HelpWindow::run_macro(const std::string& macro, TopicWindow* from) {
    if (!m_file) return;
    set_note({});
    std::vector<std::string> not_run;
    for (const MacroCall& call : parse_macros(macro)) run_call(call, from, not_run);
    if (!not_run.empty()) {
        QStringList names;
        for (const std::string& n : not_run) names << from_utf8(n);
        set_note(QStringLiteral("つぎの マクロは じっこう しませんでした: %1")
                     .arg(names.join(QStringLiteral("、"))));
    }
}

void HelpWindow::run_call(const MacroCall& call, TopicWindow* from,
                          std::vector<std::string>& not_run) {
    auto argument = [&call](std::size_t i) {
        return i < call.arguments.size() ? call.arguments[i] : std::string();
    };
    switch (call.action) {
    case MacroCall::Action::JumpId:
    case MacroCall::Action::PopupId: {
        MacroTarget target = split_target(argument(0));
        Jump jump;
        jump.kind =
            call.action == MacroCall::Action::PopupId ? Jump::Kind::Popup : Jump::Kind::Topic;
        jump.file = target.file;
        jump.window = target.window;
        jump.topic = m_file->topic_for_context(argument(1));
        return follow(jump, from);
    }
    case MacroCall::Action::JumpContents:
        if (!argument(0).empty() && !is_this_file(split_target(argument(0)).file))
            return set_note(QStringLiteral("ほかの ヘルプ ファイル「%1」は ひらけません。")
                                .arg(from_utf8(argument(0))));
        return show_topic(m_file->contents_topic());
    case MacroCall::Action::Back:
        return go_back();
    case MacroCall::Action::Search:
        m_sidebar->setCurrentWidget(m_index);
        return m_index->focus_search();
    case MacroCall::Action::History:
        m_sidebar->setCurrentWidget(m_history_list);
        return;
    case MacroCall::Action::CloseWindow:
        if (argument(0).empty() || argument(0) == "main") return quit();
        if (TopicWindow* w = secondary_window(argument(0))) w->close();
        return;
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

bool HelpWindow::is_this_file(const std::string& name) const {
    if (name.empty()) return true;
    std::string base = name.substr(name.find_last_of("\\/") + 1);
    return QString::fromStdString(base).compare(QString::fromStdString(m_file_name),
                                                Qt::CaseInsensitive) == 0;
}

void HelpWindow::set_note(const QString& text) {
    m_note->setText(text);
    m_note->setVisible(!text.isEmpty());
}

void HelpWindow::update_buttons() {
    m_contents_button->setEnabled(m_file && m_file->contents_topic() >= 0);
    m_index_button->setEnabled(m_file && m_sidebar->isTabEnabled(1));
    m_back_button->setEnabled(!m_history.empty());
    m_previous_button->setEnabled(m_current >= 0 && m_topic.browse_previous >= 0);
    m_next_button->setEnabled(m_current >= 0 && m_topic.browse_next >= 0);
}

} // namespace help
