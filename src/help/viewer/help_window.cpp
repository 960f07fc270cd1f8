#include "help/viewer/help_window.hpp"

#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "help/help_file.hpp"
#include "help/viewer/topic_html.hpp"

namespace help {

namespace {

QString from_utf8(const std::string& s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

} // namespace

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setWindowTitle(QStringLiteral("ヘルプ"));
    setFont(QFont(QString::fromLatin1(help_font_family), 10));
    resize(720, 520);

    m_contents_button = new QPushButton(QStringLiteral("もくじ"), this);
    m_contents_button->setObjectName(QStringLiteral("contentsButton"));
    m_back_button = new QPushButton(QStringLiteral("もどる"), this);
    m_back_button->setObjectName(QStringLiteral("backButton"));
    m_topic_list = new QListWidget(this);
    m_topic_list->setObjectName(QStringLiteral("topicList"));
    m_topic_list->setAccessibleName(QStringLiteral("トピックの いちらん"));
    m_page = new QTextBrowser(this);
    m_page->setObjectName(QStringLiteral("page"));
    m_page->setOpenLinks(false);
    m_page->setAccessibleName(QStringLiteral("ヘルプの ページ"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_contents_button);
    buttons->addWidget(m_back_button);
    buttons->addStretch();
    auto* splitter = new QSplitter(this);
    splitter->addWidget(m_topic_list);
    splitter->addWidget(m_page);
    splitter->setSizes({180, 540});
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(splitter, 1);

    connect(m_contents_button, &QPushButton::clicked, this, [this] {
        if (m_file && m_file->contents_topic() >= 0) show_topic(m_file->contents_topic());
    });
    connect(m_back_button, &QPushButton::clicked, this, &HelpWindow::go_back);
    connect(m_page, &QTextBrowser::anchorClicked, this, &HelpWindow::on_anchor);
    connect(m_topic_list, &QListWidget::itemActivated, this, &HelpWindow::on_list_item);
    connect(m_topic_list, &QListWidget::itemClicked, this, &HelpWindow::on_list_item);
    update_buttons();
}

HelpWindow::~HelpWindow() = default;

void HelpWindow::show_contents(const QString& native_path) {
    m_file.reset();
    m_history.clear();
    m_current = -1;
    m_topic_list->clear();
    const QString shown = QDir::toNativeSeparators(native_path);
    try {
        m_file = std::make_unique<HelpFile>(
            HelpFile::open(QFile::encodeName(native_path).toStdString()));
        setWindowTitle(QStringLiteral("ヘルプ - %1").arg(from_utf8(m_file->title())));
        fill_topic_list();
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
    close();
    m_file.reset();
    m_history.clear();
    m_current = -1;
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

void HelpWindow::show_message(const QString& text) {
    m_current = -1;
    m_page->clear();
    m_page->setPlainText(text);
}

void HelpWindow::render(int index) {
    m_current = index;
    try {
        Topic topic = m_file->topic(static_cast<std::size_t>(index));
        QTextDocument* document = m_page->document();
        document->clear();
        for (std::size_t i = 0; i < topic.pictures.size(); ++i) {
            QImage image = picture_image(topic.pictures[i]);
            if (!image.isNull())
                document->addResource(QTextDocument::ImageResource,
                                      QUrl(QStringLiteral("pic:%1").arg(i)), image);
        }
        m_page->setHtml(topic_html(topic, m_file->fonts()));
    } catch (const FormatError& e) {
        m_page->setPlainText(
            QStringLiteral("この ページは こわれていて ひょうじ できません。\n(%1)")
                .arg(from_utf8(e.what())));
    }
    for (int row = 0; row < m_topic_list->count(); ++row)
        if (m_topic_list->item(row)->data(Qt::UserRole).toInt() == index) {
            QSignalBlocker quiet(m_topic_list);
            m_topic_list->setCurrentRow(row);
        }
}

void HelpWindow::fill_topic_list() {
    for (std::size_t i = 0; i < m_file->topic_count(); ++i) {
        const std::string& title = m_file->topic_title(i);
        if (title.empty()) continue; // popups and pieces of topics have no title to list
        auto* item = new QListWidgetItem(from_utf8(title), m_topic_list);
        item->setData(Qt::UserRole, static_cast<int>(i));
    }
}

void HelpWindow::on_anchor(const QUrl& url) {
    if (url.scheme() == QLatin1String("topic")) show_topic(url.path().toInt());
}

void HelpWindow::on_list_item(QListWidgetItem* item) {
    if (item) show_topic(item->data(Qt::UserRole).toInt());
}

void HelpWindow::update_buttons() {
    m_contents_button->setEnabled(m_file && m_file->contents_topic() >= 0);
    m_back_button->setEnabled(!m_history.empty());
}

} // namespace help
