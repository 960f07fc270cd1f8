/*
 * Builds the help window's widgets and keeps them in step with the navigator. Clicks on buttons,
 * list rows and hotspots go to m_navigator, and its View calls come back here to be drawn:
 * show_file fills the lists for a newly opened file, show_main draws the topic, others put up
 * popups, secondary windows and notes. The navigator holds the file, topic and history; this class
 * owns only the widgets, the popup and the named windows. List items carry topic numbers that mean
 * something only in their own file, so reset has to run before another file's lists are filled.
 */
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

// The number comes from the item, not its row, because untitled topics get no row. A null item
// gives -1.
int item_topic(QListWidgetItem* item) {
    return item ? item->data(Qt::UserRole).toInt() : -1;
}

} // namespace

// m_navigator is already constructed when this body starts, but the widget pointers are unset
// until the lines below fill them, so update_buttons can only come at the end.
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

    // These buttons run macro text, the same way in as a hotspot's macro, with no source window
    // given.
    connect(m_contents_button, &QPushButton::clicked, this,
            [this] { run_macro("JumpContents()"); });
    connect(m_index_button, &QPushButton::clicked, this, [this] { run_macro("Search()"); });
    connect(m_back_button, &QPushButton::clicked, this, [this] { m_navigator.go_back(); });
    connect(m_previous_button, &QPushButton::clicked, this, [this] { run_macro("Prev()"); });
    connect(m_next_button, &QPushButton::clicked, this, [this] { run_macro("Next()"); });
    // The jump number is an index into the jumps of the topic on show, so that topic is passed
    // along with it.
    connect(m_view, &TopicView::jump_clicked, this,
            [this](int jump) { m_navigator.follow(m_navigator.topic(), jump, Place{}); });
    // itemActivated brings in the keyboard and itemClicked a single click. A double click can send
    // both, so one number may reach show_topic more than once.
    for (QListWidget* list : {m_topic_list, m_history_list}) {
        connect(list, &QListWidget::itemActivated, this,
                [this](QListWidgetItem* item) { show_topic(item_topic(item)); });
        connect(list, &QListWidget::itemClicked, this,
                [this](QListWidgetItem* item) { show_topic(item_topic(item)); });
    }
    connect(m_index, &IndexPanel::topic_chosen, this,
            [this](int topic) { m_navigator.show_topic(topic); });
    update_buttons();
}

// Defined here, where TopicWindow is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete it.
HelpWindow::~HelpWindow() = default;

// A window goes once the event it may be handling is over: a click on its hotspot can lead here.
void HelpWindow::discard(std::unique_ptr<TopicWindow>& window) {
    if (!window) return;
    // Deletion waits for the event loop, so the window is hidden now or it would stay in sight
    // until then.
    window->hide();
    // release leaves the pointer null, so the window is not deleted twice and the slot can take a
    // new one at once.
    window.release()->deleteLater();
}

// The page in m_view is left alone; what is drawn next replaces it.
void HelpWindow::reset() {
    for (auto& [name, window] : m_windows) discard(window);
    m_windows.clear();
    discard(m_popup);
    m_topic_list->clear();
    m_history_list->clear();
    m_index->clear();
}

// The lists are emptied and the title made plain before opening, so a file that fails to open
// leaves nothing of the former one beside the message. The navigator gets the path twice: in the
// file system's encoding, and as UTF-8 with native separators.
void HelpWindow::show_contents(const QString& native_path) {
    reset();
    setWindowTitle(QStringLiteral("ヘルプ"));
    m_navigator.open(QFile::encodeName(native_path).toStdString(),
                     QDir::toNativeSeparators(native_path).toStdString());
    update_buttons();
    show();
    raise();
    activateWindow();
}

void HelpWindow::quit() {
    m_navigator.quit();
}

void HelpWindow::show_topic(int index) {
    m_navigator.show_topic(index);
}

void HelpWindow::go_back() {
    m_navigator.go_back();
}

void HelpWindow::run_macro(const std::string& macro, TopicWindow* from) {
    m_navigator.run_macro(macro, place_of(from));
}

// A label counts as visible only while its window is shown, so this is also empty when the window
// is hidden.
QString HelpWindow::note() const {
    return m_note->isVisible() ? m_note->text() : QString();
}

TopicWindow* HelpWindow::secondary_window(const std::string& name) const {
    auto it = m_windows.find(name);
    return it == m_windows.end() ? nullptr : it->second.get();
}

// The null test must come first: with no popup open m_popup is null too, and a null window would
// be taken for the popup. Null and unknown windows give the default Place, the one the main view's
// jumps use.
Place HelpWindow::place_of(const TopicWindow* window) const {
    if (window == nullptr) return {};
    if (window == m_popup.get()) return {Place::Kind::Popup, {}};
    for (const auto& [name, secondary] : m_windows)
        if (secondary.get() == window) return {Place::Kind::Secondary, name};
    return {};
}

void HelpWindow::show_file() {
    reset(); // the lists and windows of the file before
    const HelpFile& file = m_navigator.file();
    setWindowTitle(QStringLiteral("ヘルプ - %1").arg(from_utf8(file.title())));
    for (std::size_t i = 0; i < file.topic_count(); ++i) {
        const std::string& title = file.topic_title(i);
        if (title.empty()) continue; // popups and pieces of topics have no title to list
        auto* item = new QListWidgetItem(from_utf8(title), m_topic_list);
        // Stores the topic number, not the row: with titles "A", "" and "B", row 1 carries 2.
        item->setData(Qt::UserRole, static_cast<int>(i));
    }
    // Tab 1 is the index panel, by the order of the addTab calls in the constructor.
    m_sidebar->setTabEnabled(1, m_navigator.has_index());
    // Titles are looked up when the panel lists them, in the file open at that moment, so the
    // keywords must be replaced whenever the file changes.
    m_index->set_keywords(m_navigator.keywords(), [this](int topic) {
        return from_utf8(m_navigator.file().topic_title(static_cast<std::size_t>(topic)));
    });
}

void HelpWindow::show_message(const std::string& text) {
    m_view->show_message(from_utf8(text));
    update_buttons();
}

void HelpWindow::show_main(int index) {
    m_view->show_topic(m_navigator.topic(), m_navigator.file().fonts());
    // A topic without a title matches no row, and the selection stays where it was.
    for (int row = 0; row < m_topic_list->count(); ++row)
        if (item_topic(m_topic_list->item(row)) == index) {
            // Keeps the list silent while code, not the user, moves its row.
            QSignalBlocker quiet(m_topic_list);
            m_topic_list->setCurrentRow(row);
        }
    // Adds at most one row a call, and only when the navigator has visited more topics than are
    // listed: 3 visited and 2 rows adds one, 3 and 3 adds none.
    if (static_cast<std::size_t>(m_history_list->count()) < m_navigator.visited().size()) {
        auto* item = new QListWidgetItem(from_utf8(m_navigator.topic().title), m_history_list);
        item->setData(Qt::UserRole, index);
    }
    update_buttons();
}

void HelpWindow::show_in_window(const std::string& name, int topic) {
    // The first use of a name makes an empty entry, filled below. Later calls find the window and
    // only change its topic.
    auto& window = m_windows[name];
    if (!window) {
        window = std::make_unique<TopicWindow>(TopicWindow::Kind::Secondary, this);
        const int style = m_navigator.file().window_index(name);
        window->apply_style(style >= 0 ? m_navigator.file().windows()[style] : WindowStyle(),
                            windowTitle());
        // The name is captured by copy, as the caller's string may be gone by the time of a click.
        // The jump is looked up in the topic of the window clicked, not the main page's.
        connect(window.get(), &TopicWindow::jump_clicked, this,
                [this, name](TopicWindow* w, int jump) {
                    m_navigator.follow(w->topic(), jump, {Place::Kind::Secondary, name});
                });
    }
    window->show_topic(m_navigator.file(), topic);
}

void HelpWindow::show_popup(int topic) {
    // The click that led here may have come from the old popup, so it is discarded, not deleted on
    // the spot.
    discard(m_popup);
    m_popup = std::make_unique<TopicWindow>(TopicWindow::Kind::Popup, this);
    connect(m_popup.get(), &TopicWindow::jump_clicked, this, [this](TopicWindow* w, int jump) {
        m_navigator.follow(w->topic(), jump, {Place::Kind::Popup, {}});
    });
    m_popup->show_topic(m_navigator.popup_file(), topic);
}

// The closed popup stays in m_popup until the next show_popup or reset.
void HelpWindow::close_popup() {
    if (m_popup) m_popup->close();
}

// The entry stays in m_windows, so a later jump to that name uses the same window again.
void HelpWindow::close_window(const std::string& name) {
    if (TopicWindow* w = secondary_window(name)) w->close();
}

void HelpWindow::show_index() {
    // The tab comes forward first so that the search box is in sight when it takes the focus.
    m_sidebar->setCurrentWidget(m_index);
    m_index->focus_search();
}

void HelpWindow::show_history() {
    m_sidebar->setCurrentWidget(m_history_list);
}

void HelpWindow::closed() {
    reset();
    close();
    update_buttons();
}

void HelpWindow::show_note(const std::string& text) {
    m_note->setText(from_utf8(text));
    m_note->setVisible(!text.empty());
}

// Nothing is cached here, so this has to be called after a change in the navigator's state.
void HelpWindow::update_buttons() {
    m_contents_button->setEnabled(m_navigator.has_contents());
    m_index_button->setEnabled(m_navigator.has_index());
    m_back_button->setEnabled(m_navigator.can_go_back());
    m_previous_button->setEnabled(m_navigator.can_browse_previous());
    m_next_button->setEnabled(m_navigator.can_browse_next());
}

} // namespace help
