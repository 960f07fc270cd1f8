// The help window in a real (offscreen) Qt window: what it shows for the demo file, jumps,
// popups and secondary windows, the index, browse buttons, macros, damaged files, the error
// texts, and screenshots to look at.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

#include "help/container.hpp"
#include "help/help_file.hpp"
#include "help/viewer/help_window.hpp"
#include "help/viewer/topic_document.hpp"
#include "help/viewer/topic_view.hpp"
#include "help/viewer/topic_window.hpp"
#include "help/writer/hlp_writer.hpp"
#include "help/writer/source.hpp"
#include "testdata.hpp"

namespace help {
namespace {

// Demo topics by their place in the source.
enum DemoTopic { contents, choose, answer, three, timeattack, viewers, parents, glossary };

// Gives each test a new `HelpWindow` while the application object is shared by the whole process.
// The helpers reach into the window by object name, so renaming a widget there breaks them:
// `findChild` then returns null.
class HelpWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Has to be set before the application is created, as Qt chooses its platform at that
        // moment.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // QApplication keeps a reference to `argc` and the pointer `argv`, so both must live as
        // long as the application does; locals of this function would be gone after it returns.
        static int argc = 1;
        static char name[] = "help_window_test";
        static char* argv[] = {name, nullptr};
        // This runs once for each suite, so again for HelpWindowMacros, which inherits it. Qt
        // allows one application object per process, hence the check.
        if (!QApplication::instance()) new QApplication(argc, argv);
    }

    TopicView* view() { return window.findChild<TopicView*>("mainView"); }
    QString page_text() { return view()->page()->toPlainText(); }
    QString fixed_text() { return view()->fixed_region()->toPlainText(); }
    QPushButton* button(const char* name) { return window.findChild<QPushButton*>(name); }
    QString demo() { return QString::fromStdString(testing::demo_help().string()); }
    // Clicks the hotspot of the shown topic whose jump satisfies `match`.
    template <class Match> void click_jump(Match match) {
        // Reads the topic from the demo file a second time, since only its jump indexes are
        // needed. This fits only while the window shows the demo file and has a current topic.
        Topic topic = HelpFile::open(testing::demo_help().string()).topic(window.current_topic());
        for (std::size_t i = 0; i < topic.jumps.size(); ++i)
            if (match(topic.jumps[i])) {
                // Sends the signal that a click on a link would cause, with the place in `jumps`
                // as its address: the third jump is "jump:2". The first match wins, and the mouse
                // is not involved.
                emit view()->page()->anchorClicked(QUrl(QStringLiteral("jump:%1").arg(i)));
                return;
            }
        ADD_FAILURE() << "no such hotspot in topic " << window.current_topic();
    }
    // Grabs the widget as it is drawn now. A failed write, for example into a missing folder,
    // fails the test but lets it go on.
    void save(QWidget* widget, const char* name) {
        EXPECT_TRUE(widget->grab().save(
            QDir(QStringLiteral(SCREENSHOT_DIR)).filePath(QString::fromLatin1(name))));
    }

    HelpWindow window;
};

TEST_F(HelpWindowTest, ShowsTheContentsTopicWithItsTitleAboveTheScrollingText) {
    window.show_contents(demo());
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.isModal());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("ヘルプ - ソラニカ の ヘルプ"));
    EXPECT_TRUE(view()->fixed_region()->isVisible());
    EXPECT_EQ(fixed_text(), QStringLiteral("もくじ"));
    // With the newline, this looks for the title as a line of its own; the word may still occur
    // inside the scrolling text.
    EXPECT_FALSE(page_text().contains(QStringLiteral("もくじ\n")));
    EXPECT_TRUE(page_text().contains(QStringLiteral("もんだいの えらびかた")));
    auto* list = window.findChild<QListWidget*>("topicList");
    ASSERT_EQ(list->count(), 9); // the glossary's popups have no title to list
    // For the topics with titles at the start of the file, the row in the list is also the topic
    // number, and other tests rely on this to pick rows by `DemoTopic`.
    EXPECT_EQ(list->item(3)->text(), QStringLiteral("３たくで やる"));
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_FALSE(button("backButton")->isEnabled());
    EXPECT_TRUE(window.note().isEmpty());
}

TEST_F(HelpWindowTest, JumpsBackAndContentsAgain) {
    window.show_contents(demo());
    click_jump([](const Jump& j) { return j.kind == Jump::Kind::Topic && j.topic == timeattack; });
    EXPECT_EQ(window.current_topic(), timeattack);
    EXPECT_TRUE(page_text().contains(QStringLiteral("じかんを きめて")));
    auto* list = window.findChild<QListWidget*>("topicList");
    // `itemClicked` is sent by hand, as calls that only change the current row do not cause it.
    emit list->itemClicked(list->item(parents));
    EXPECT_EQ(window.current_topic(), parents);
    ASSERT_TRUE(button("backButton")->isEnabled());
    button("backButton")->click();
    // The history now holds contents and timeattack, and Back returns to the latter.
    EXPECT_EQ(window.current_topic(), timeattack);
    button("contentsButton")->click();
    EXPECT_EQ(window.current_topic(), contents);
    // Pressing the help button again shows the contents again, with a fresh history.
    window.show_topic(answer);
    window.show_contents(demo());
    EXPECT_EQ(window.current_topic(), contents);
    EXPECT_FALSE(button("backButton")->isEnabled());
}

TEST_F(HelpWindowTest, BrowseButtonsWalkTheHowToTopics) {
    window.show_contents(demo());
    // The contents topic belongs to no browse sequence, so neither button has anywhere to go.
    EXPECT_FALSE(button("browsePreviousButton")->isEnabled());
    EXPECT_FALSE(button("browseNextButton")->isEnabled());
    window.show_topic(choose);
    EXPECT_FALSE(button("browsePreviousButton")->isEnabled());
    std::vector<int> seen{window.current_topic()};
    // Follows the sequence until the window itself disables the button. A sequence that ran in a
    // circle would never leave this loop.
    while (button("browseNextButton")->isEnabled()) {
        button("browseNextButton")->click();
        seen.push_back(window.current_topic());
    }
    EXPECT_EQ(seen, (std::vector<int>{choose, answer, three, timeattack, viewers}));
    button("browsePreviousButton")->click();
    EXPECT_EQ(window.current_topic(), timeattack);
}

TEST_F(HelpWindowTest, IndexFindsKeywordsByTheirStartAndAsksWhenSeveralTopicsCarryOne) {
    window.show_contents(demo());
    button("indexButton")->click();
    auto* sidebar = window.findChild<QTabWidget*>("sidebar");
    // The index is the second tab, and the button must bring it to the front.
    EXPECT_EQ(sidebar->currentIndex(), 1);
    auto* edit = window.findChild<QLineEdit*>("keywordEdit");
    auto* words = window.findChild<QListWidget*>("keywordList");
    auto* topics = window.findChild<QListWidget*>("keywordTopics");
    edit->setText(QStringLiteral("タイ"));
    // `setText` does not emit `textEdited`, which Qt keeps for typing by the user, so the signal
    // is sent by hand.
    emit edit->textEdited(edit->text());
    ASSERT_NE(words->currentItem(), nullptr);
    // Two characters are enough to select the first keyword that starts with them.
    EXPECT_EQ(words->currentItem()->text(), QStringLiteral("タイムアタック"));
    button("showKeywordButton")->click();
    // Only one topic carries this keyword, so it is shown at once without asking.
    EXPECT_EQ(window.current_topic(), timeattack);

    edit->setText(QStringLiteral("せい"));
    emit edit->textEdited(edit->text());
    EXPECT_EQ(words->currentItem()->text(), QStringLiteral("せいかい"));
    button("showKeywordButton")->click();
    EXPECT_EQ(window.current_topic(), timeattack); // several topics: the window asks first
    ASSERT_FALSE(topics->isHidden());
    ASSERT_EQ(topics->count(), 2);
    EXPECT_EQ(topics->item(1)->text(), QStringLiteral("３たくで やる"));
    save(&window, "help_window_index.png");
    // A real click both selects the row and sends the signal; sending the signal alone would leave
    // the selection behind.
    topics->setCurrentRow(1);
    emit topics->itemClicked(topics->item(1));
    EXPECT_EQ(window.current_topic(), three);
}

TEST_F(HelpWindowTest, PopupsAndSecondaryWindowsLeaveTheMainTopicInPlace) {
    window.show_contents(demo());
    window.show_topic(answer);
    click_jump([](const Jump& j) { return j.kind == Jump::Kind::Popup; });
    ASSERT_NE(window.popup(), nullptr);
    EXPECT_TRUE(window.popup()->isVisible());
    EXPECT_TRUE(window.popup()->view()->page()->toPlainText().contains(
        QStringLiteral("もんだいの ただしい こたえ")));
    // The popup shows another topic in its own view, and the main window's current topic must not
    // follow it.
    EXPECT_EQ(window.current_topic(), answer);
    save(window.popup(), "help_window_popup.png");

    window.show_topic(contents);
    // Finds the jump by its window name, not by its number, so links may be added to the demo's
    // contents topic before it.
    click_jump([](const Jump& j) { return j.window == "gloss"; });
    TopicWindow* gloss = window.secondary_window("gloss");
    ASSERT_NE(gloss, nullptr);
    EXPECT_TRUE(gloss->isVisible());
    EXPECT_EQ(gloss->windowTitle(), QStringLiteral("ことばの せつめい"));
    QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The width is a share of the available screen, with 2 pixels allowed for rounding. On a
    // screen 800 wide it would be 272, and 270 to 274 would pass.
    EXPECT_NEAR(gloss->width(), screen.width() * 0.34, 2);
    EXPECT_EQ(gloss->view()->page()->palette().color(QPalette::Base), QColor(0xFF, 0xFF, 0xF0));
    EXPECT_EQ(window.current_topic(), contents);
    save(gloss, "help_window_secondary.png");
    // Its button closes it.
    window.run_macro("CloseWindow(`gloss')");
    EXPECT_FALSE(gloss->isVisible());
}

// One macro and what it leaves behind. `note` must point to a string, as its first character is
// read; an empty one demands an empty note.
struct MacroCase {
    const char* macro;
    int topic;        // shown afterwards
    const char* note; // a passage of the note; empty for none
};

// Takes the window and helpers from HelpWindowTest and the case from the parameter, so these tests
// start from the same state as the others.
class HelpWindowMacros : public HelpWindowTest, public ::testing::WithParamInterface<MacroCase> {};

TEST_P(HelpWindowMacros, RunTheNavigationMacrosAndNameTheOthers) {
    // The two steps give the history contents, answer. This is why `Back()` leads to contents,
    // `Next()` to three and `prev()` to choose, one before answer.
    window.show_contents(demo());
    window.show_topic(answer);
    window.run_macro(GetParam().macro);
    EXPECT_EQ(window.current_topic(), GetParam().topic);
    if (*GetParam().note)
        EXPECT_TRUE(window.note().contains(QString::fromUtf8(GetParam().note)))
            << window.note().toStdString();
    else
        EXPECT_EQ(window.note(), QString());
}

// The cases cover both styles of quotes, names in lower case, and an empty file name for the
// current file. Macros that cannot be carried out leave the topic at answer and are named in the
// note. In the chain joined by a colon the jump still takes effect, though the second macro is
// only reported.
INSTANTIATE_TEST_SUITE_P(
    Macros, HelpWindowMacros,
    ::testing::Values(MacroCase{"JumpId(`soranika.HLP', `parents')", parents, ""},
                      MacroCase{"JI(\"\", \"three\")", three, ""},
                      MacroCase{"JumpContents()", contents, ""}, MacroCase{"Back()", contents, ""},
                      MacroCase{"Next()", three, ""}, MacroCase{"prev()", answer - 1, ""},
                      MacroCase{"ExecProgram(`calc.exe', 0)", answer, "ExecProgram"},
                      MacroCase{"JI(`', `parents'):RegisterRoutine(`x',`y',`z')", parents,
                                "RegisterRoutine"},
                      MacroCase{"JumpId(`other.hlp', `x')", answer, "other.hlp"},
                      MacroCase{"JumpId(`', `nowhere')", answer, "ありません"}));

TEST_F(HelpWindowTest, DamagedFileShowsWhatCanBeReadAndSaysWhereNot) {
    // Has to stand in the test body itself, since the skip works by returning from the function it
    // is in.
    SKIP_WITHOUT(testing::testdata("osfree-win16/hlpdemo.hlp"));
    window.show_contents(
        QString::fromStdString(testing::testdata("osfree-win16/hlpdemo.hlp").string()));
    EXPECT_TRUE(window.note().contains(QStringLiteral("こわれた ところ")));
    // One topic holds both a mark for the unreadable part and text that could still be read, so
    // damage must not cost the rest of the topic.
    window.show_topic(3);
    EXPECT_TRUE(page_text().contains(damage_text));
    EXPECT_TRUE(page_text().contains(QStringLiteral("Opens the .HLP file viewers Search")));
    save(&window, "help_window_damaged.png");
}

TEST_F(HelpWindowTest, DamagedIndexLeavesTheTopicsAndSaysSo) {
    std::string bytes = testing::read_bytes(testing::demo_help());
    Container container(bytes);
    // The container's view of the internal file points into `bytes`, so the difference of the two
    // pointers is the offset of the keyword tree within the whole file. It would mean nothing if
    // the container held a copy.
    std::size_t tree = container.file("|KWBTREE")->data() - bytes.data();
    bytes[tree] = 'X'; // no longer a B+ tree
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("soranika.HLP"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    // Writes out what is still buffered, before the window opens the same path.
    file.close();
    window.show_contents(path);
    EXPECT_EQ(window.current_topic(), contents);
    EXPECT_TRUE(window.note().contains(QStringLiteral("さくいんが こわれて")));
    // Without a readable keyword tree the index button is disabled, while the contents topic shows
    // as usual.
    EXPECT_FALSE(button("indexButton")->isEnabled());
}

// A picture's hotspots under a real click; a popup from the glossary file beside the help file
// shows that file's topic, and a jump into it turns the window to that file.
TEST_F(HelpWindowTest, PictureHotspotsAndTopicsOfAnotherFileOfTheFolder) {
    // Both files go into one folder because the links name the second file without a path. The
    // folder is deleted when `dir` goes out of scope.
    QTemporaryDir dir;
    // An ASSERT inside the lambda leaves only the lambda, and needs it to return nothing. After a
    // failed open the test itself goes on.
    const auto write = [&dir](const char* name, const char* source) {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        const std::string bytes = writer::write_help(writer::parse_source(source));
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    };
    // The picture is 60 by 30 with three hotspots side by side, each 20 wide: x from 0 a popup of
    // this file, from 20 a popup of the glossary file, from 40 a jump into it. One link writes the
    // file name in capitals, although the file is stored in lower case.
    write("pictures.hlp", "title = Pictures\n== start Contents\nA picture:\n"
                          "((60 30 #3366cc | 0 0 20 30 ? note; 20 0 20 30 ? term@GLOSSARY.HLP; "
                          "40 0 20 30 > more@glossary.hlp))\n"
                          "== note A note\nNote text.\n");
    write("glossary.hlp", "title = Glossary\n== gcontents Glossary contents\nWords.\n"
                          "== term A term\nTerm text.\n== more More about terms\nMore text.\n");
    window.resize(700, 500);
    window.show_contents(dir.filePath(QStringLiteral("pictures.hlp")));
    // Lets the pending show and layout events run first, as the picture's place is measured from
    // the laid-out page.
    QCoreApplication::processEvents();
    QTextBrowser* page = view()->page();
    const QRect picture = view()->picture_rect(page, 0);
    ASSERT_EQ(picture.size(), QSize(60, 30));
    // `x` counts from the left edge of the picture, and 15 is half its height. So 10, 30 and 50
    // hit the middle of the first, second and third hotspot.
    const auto click = [&](int x) {
        QTest::mouseClick(page->viewport(), Qt::LeftButton, {}, picture.topLeft() + QPoint(x, 15));
    };

    click(10);
    ASSERT_NE(window.popup(), nullptr);
    EXPECT_TRUE(
        window.popup()->view()->page()->toPlainText().contains(QStringLiteral("Note text.")));
    // The first popup may still be open here; `popup()` must now give the one with the glossary's
    // text.
    click(30);
    ASSERT_NE(window.popup(), nullptr);
    EXPECT_TRUE(
        window.popup()->view()->page()->toPlainText().contains(QStringLiteral("Term text.")));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("ヘルプ - Pictures")); // the main file stays

    click(50);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("ヘルプ - Glossary"));
    EXPECT_TRUE(page_text().contains(QStringLiteral("More text.")));
    // The list now holds the three topics of the glossary file, so the sidebar changed along with
    // the page.
    EXPECT_EQ(window.findChild<QListWidget*>("topicList")->count(), 3);
    ASSERT_TRUE(button("backButton")->isEnabled());
    // The history remembers the file as well as the topic, so Back crosses over to the first file.
    button("backButton")->click();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("ヘルプ - Pictures"));
    EXPECT_TRUE(page_text().contains(QStringLiteral("A picture:")));

    // Outside the hotspots, and beside the picture, nothing happens.
    QTest::mouseClick(page->viewport(), Qt::LeftButton, {}, picture.topLeft() + QPoint(70, 15));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("ヘルプ - Pictures"));
    EXPECT_TRUE(window.note().isEmpty());
}

TEST_F(HelpWindowTest, ReportsFilesItCannotShowInJapanese) {
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("soranika.HLP"));
    // The folder is new and empty, so the path surely does not exist. The window opens all the
    // same and puts the error where the topic would be.
    window.show_contents(missing);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(page_text(), QStringLiteral("ヘルプ ファイル %1 を開けません。").arg(missing));
    // -1 stands for no topic; `click_jump` and other uses of the number as an index do not fit
    // this state.
    EXPECT_EQ(window.current_topic(), -1);
    EXPECT_FALSE(button("contentsButton")->isEnabled());

    const QString text = dir.filePath(QStringLiteral("notes.HLP"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // This file can be opened but does not hold help data, so it gets a different message from the
    // missing one.
    file.write("こんにちは");
    file.close();
    window.show_contents(text);
    EXPECT_EQ(page_text(), QStringLiteral("%1 はヘルプ ファイルではありません。").arg(text));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("ヘルプ"));

    // A good file after a bad one shows normally.
    window.show_contents(demo());
    EXPECT_EQ(window.current_topic(), 0);
}

TEST_F(HelpWindowTest, QuitClosesTheWindowAndItsSecondaryWindows) {
    window.show_contents(demo());
    // The part after ">" names the window to open the topic in.
    window.run_macro("JI(`>gloss', `gloss')");
    ASSERT_NE(window.secondary_window("gloss"), nullptr);
    window.quit();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.current_topic(), -1);
    // After quitting the secondary window is no longer known at all, whereas `CloseWindow` only
    // hides it. Pointers to it must not be used after this.
    EXPECT_EQ(window.secondary_window("gloss"), nullptr);
}

// Saves what the window shows for a person to look at, in the test's build folder, where the
// other real-window tests keep theirs.
TEST_F(HelpWindowTest, Screenshots) {
    window.show_contents(demo());
    save(&window, "help_window_demo.png");
    window.show_topic(answer);
    save(&window, "help_window_answer.png");
    window.show_topic(parents);
    save(&window, "help_window_parents.png");
    // Tests for the file instead of using SKIP_WITHOUT, so that the demo pictures above still
    // count as a passed test when the sample is absent.
    if (std::filesystem::exists(testing::testdata("winfile/winfile.hlp"))) {
        window.show_contents(
            QString::fromStdString(testing::testdata("winfile/winfile.hlp").string()));
        window.show_topic(1);
        save(&window, "help_window_winfile.png");
    }
}

} // namespace
} // namespace help
