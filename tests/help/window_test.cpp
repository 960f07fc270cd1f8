// The help window in a real (offscreen) Qt window: what it shows for the demo file, jumps,
// the back button, the error texts, and a screenshot to look at.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBrowser>

#include "help/viewer/help_window.hpp"
#include "testdata.hpp"

namespace help {
namespace {

class HelpWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "help_window_test";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance()) new QApplication(argc, argv);
    }

    QString page_text() { return window.findChild<QTextBrowser*>("page")->toPlainText(); }
    QPushButton* button(const char* name) { return window.findChild<QPushButton*>(name); }
    QString demo() { return QString::fromStdString(testing::demo_help().string()); }

    HelpWindow window;
};

TEST_F(HelpWindowTest, ShowsTheContentsTopicOfTheDemoFile) {
    window.show_contents(demo());
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.isModal());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("ヘルプ - ソラニカ の ヘルプ"));
    EXPECT_TRUE(page_text().contains(QStringLiteral("もくじ")));
    EXPECT_TRUE(page_text().contains(QStringLiteral("もんだいの えらびかた")));
    auto* list = window.findChild<QListWidget*>("topicList");
    ASSERT_EQ(list->count(), 7);
    EXPECT_EQ(list->item(3)->text(), QStringLiteral("３たくで やる"));
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_EQ(button("contentsButton")->text(), QStringLiteral("もくじ"));
    EXPECT_FALSE(button("backButton")->isEnabled());
}

TEST_F(HelpWindowTest, JumpsBackAndContentsAgain) {
    window.show_contents(demo());
    auto* page = window.findChild<QTextBrowser*>("page");
    emit page->anchorClicked(QUrl(QStringLiteral("topic:4")));
    EXPECT_EQ(window.current_topic(), 4);
    EXPECT_TRUE(page_text().contains(QStringLiteral("じかんを きめて")));
    window.findChild<QListWidget*>("topicList")
        ->itemClicked(window.findChild<QListWidget*>("topicList")->item(6));
    EXPECT_EQ(window.current_topic(), 6);
    ASSERT_TRUE(button("backButton")->isEnabled());
    button("backButton")->click();
    EXPECT_EQ(window.current_topic(), 4);
    button("backButton")->click();
    EXPECT_EQ(window.current_topic(), 0);
    EXPECT_FALSE(button("backButton")->isEnabled());
    // Pressing the help button again shows the contents again, with a fresh history.
    window.show_topic(2);
    window.show_contents(demo());
    EXPECT_EQ(window.current_topic(), 0);
    EXPECT_FALSE(button("backButton")->isEnabled());
}

TEST_F(HelpWindowTest, ReportsFilesItCannotShowInJapanese) {
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("soranika.HLP"));
    window.show_contents(missing);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(page_text(), QStringLiteral("ヘルプ ファイル %1 を開けません。").arg(missing));
    EXPECT_EQ(window.current_topic(), -1);
    EXPECT_FALSE(button("contentsButton")->isEnabled());

    const QString text = dir.filePath(QStringLiteral("notes.HLP"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("こんにちは");
    file.close();
    window.show_contents(text);
    EXPECT_EQ(page_text(), QStringLiteral("%1 はヘルプ ファイルではありません。").arg(text));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("ヘルプ"));

    // A good file after a bad one shows normally.
    window.show_contents(demo());
    EXPECT_EQ(window.current_topic(), 0);
}

TEST_F(HelpWindowTest, QuitClosesTheWindow) {
    window.show_contents(demo());
    window.quit();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.current_topic(), -1);
}

// Saves what the window shows for a person to look at: $SORANIKA_SCREENSHOT_DIR, else the
// current folder (the build folder under CTest).
TEST_F(HelpWindowTest, Screenshot) {
    window.show_contents(demo());
    QString folder = qEnvironmentVariable("SORANIKA_SCREENSHOT_DIR", QDir::currentPath());
    QImage shot = window.grab().toImage();
    EXPECT_EQ(shot.size(), window.size());
    EXPECT_TRUE(shot.save(QDir(folder).filePath(QStringLiteral("help_window_demo.png"))));
    window.show_topic(4);
    EXPECT_TRUE(
        window.grab().save(QDir(folder).filePath(QStringLiteral("help_window_timeattack.png"))));
    if (std::filesystem::exists(testing::testdata("winfile/winfile.hlp"))) {
        window.show_contents(
            QString::fromStdString(testing::testdata("winfile/winfile.hlp").string()));
        window.show_topic(1);
        EXPECT_TRUE(
            window.grab().save(QDir(folder).filePath(QStringLiteral("help_window_winfile.png"))));
    }
}

} // namespace
} // namespace help
