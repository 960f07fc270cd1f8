// The viewer's navigation across the help files of one folder, pictures with hotspots and the
// macros a file runs as it opens, on small files of our own writer, told through a view that
// records what it is asked to show.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "help/help_file.hpp"
#include "help/navigator.hpp"
#include "help/picture.hpp"
#include "help/topic_html.hpp"
#include "help/writer/hlp_writer.hpp"
#include "help/writer/source.hpp"

namespace help {
namespace {

namespace fs = std::filesystem;

// What the navigator asked of its view, in order: "file <title>", "main <topic title>",
// "popup <topic title>", "window <name> <topic title>", "message <text>", "note <text>".
class RecordingView : public Navigator::View {
public:
    Navigator* navigator = nullptr;
    std::vector<std::string> calls;
    std::string note;

    void show_file() override { calls.push_back("file " + navigator->title()); }
    void show_main(int) override { calls.push_back("main " + navigator->topic().title); }
    void show_message(const std::string& text) override { calls.push_back("message " + text); }
    void show_in_window(const std::string& name, int topic) override {
        calls.push_back("window " + name + " " + navigator->file().topic_title(topic));
    }
    void show_popup(int topic) override {
        calls.push_back("popup " + navigator->popup_file().topic_title(topic));
    }
    void close_popup() override { calls.push_back("close popup"); }
    void close_window(const std::string& name) override { calls.push_back("close " + name); }
    void show_index() override {}
    void show_history() override {}
    void closed() override { calls.push_back("closed"); }
    void show_note(const std::string& text) override { note = text; }
};

// A folder of help files written from sources, and a navigator with its recording view.
class HelpFolder : public ::testing::Test {
protected:
    void SetUp() override {
        folder =
            fs::temp_directory_path() /
            ("soranika_nav_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
        view.navigator = &navigator;
    }
    void TearDown() override { fs::remove_all(folder); }

    void write(const std::string& name, const std::string& source) {
        std::ofstream(folder / name, std::ios::binary)
            << writer::write_help(writer::parse_source(source));
    }
    void open(const std::string& name) {
        navigator.open((folder / name).string(), name);
        view.calls.clear();
    }
    // Follows the hotspot of that text in the topic shown (or in `shown`).
    void click_text(const std::string& text, Place place = {}) {
        click_in(navigator.topic(), text, place);
    }
    void click_in(const Topic& shown, const std::string& text, Place place = {}) {
        for (const Paragraph& p : shown.paragraphs)
            for (const help::Run& run : p.runs)
                if (run.text == text && run.jump >= 0)
                    return navigator.follow(shown, run.jump, place);
        ADD_FAILURE() << "no hotspot " << text << " in " << shown.title;
    }

    fs::path folder;
    RecordingView view;
    Navigator navigator{view};
};

constexpr const char* kMain = R"(title = Main file
window = side | Side | 500 0 400 400 | #ffffff | #ffffff
== start Contents
[[Self jump|second@MAIN.HLP]] [[Self window|second@c:\help\Main.Hlp>side]]
{{Glossary word|term@GLOSSARY.HLP}} [[Into glossary|more@glossary.hlp]]
[[Missing|x@nothere.hlp]] [[Not help|x@notes.hlp]] [[Up|x@..\secret.hlp]]
== second Second
Text.
)";

constexpr const char* kGlossary = R"(title = Glossary
== gcontents Glossary contents
Words.
== term A term
[[See more|more]]
== more More about terms
Text.
)";

TEST_F(HelpFolder, AJumpNamingItsOwnFileStaysInsideIt) {
    write("main.hlp", kMain);
    open("main.hlp");
    const Topic contents = navigator.topic();
    click_in(contents, "Self jump");
    click_in(contents, "Self window");
    EXPECT_EQ(view.calls, (std::vector<std::string>{"main Second", "window side Second"}));
    EXPECT_EQ(view.note, "");
}

TEST_F(HelpFolder, APopupIntoAnotherFileShowsItsTopicAndItsJumpsLeadThere) {
    write("main.hlp", kMain);
    write("glossary.hlp", kGlossary);
    open("main.hlp");
    click_text("Glossary word");
    ASSERT_EQ(view.calls, std::vector<std::string>{"popup A term"});
    EXPECT_EQ(navigator.file().title(), "Main file"); // the main window keeps its file
    EXPECT_EQ(navigator.popup_file().title(), "Glossary");

    // A jump inside that popup is the glossary's own: the main window turns to that file.
    view.calls.clear();
    click_in(navigator.popup_file().topic(navigator.popup_file().topic_for_context("term")),
             "See more", {Place::Kind::Popup, {}});
    EXPECT_EQ(view.calls,
              (std::vector<std::string>{"close popup", "file Glossary", "main More about terms"}));

    // Back leads into the file before, where the main window was.
    view.calls.clear();
    navigator.go_back();
    EXPECT_EQ(view.calls, (std::vector<std::string>{"file Main file", "main Contents"}));
    EXPECT_FALSE(navigator.can_go_back());
}

TEST_F(HelpFolder, AJumpIntoAnotherFileOpensItInTheMainWindow) {
    write("main.hlp", kMain);
    write("Glossary.HLP", kGlossary); // the name's case on disk does not matter
    open("main.hlp");
    click_text("Into glossary");
    EXPECT_EQ(view.calls, (std::vector<std::string>{"file Glossary", "main More about terms"}));
    EXPECT_EQ(navigator.title(), "Glossary");
    ASSERT_TRUE(navigator.can_go_back());
    navigator.go_back();
    EXPECT_EQ(navigator.title(), "Main file");
    EXPECT_EQ(navigator.topic().title, "Contents");
}

TEST_F(HelpFolder, FilesThatCannotBeOpenedAreSaidAndTheTopicStays) {
    write("main.hlp", kMain);
    std::ofstream(folder / "notes.hlp") << "just some notes";
    fs::create_directories(folder.parent_path() / "secret_place");
    const struct {
        const char* hotspot;
        const char* note;
    } cases[] = {
        {"Missing", "ヘルプ ファイル「nothere.hlp」が みつかりません。"},
        {"Not help", "「notes.hlp」は ヘルプ ファイルでは ありません。"},
        // Only the name counts: nothing outside the file's own folder is looked at.
        {"Up", "ヘルプ ファイル「..\\secret.hlp」が みつかりません。"},
        {"Glossary word", "ヘルプ ファイル「GLOSSARY.HLP」が みつかりません。"},
    };
    std::ofstream(folder.parent_path() / "secret.hlp") << "outside";
    open("main.hlp");
    for (const auto& c : cases) {
        click_text(c.hotspot);
        EXPECT_EQ(view.note, c.note) << c.hotspot;
        EXPECT_TRUE(view.calls.empty()) << c.hotspot;
        EXPECT_EQ(navigator.topic().title, "Contents");
    }
    fs::remove(folder.parent_path() / "secret.hlp");
}

TEST_F(HelpFolder, NavigationMacrosOfTheFileRunAsItOpens) {
    write("main.hlp", "title = T\nmacro = BrowseButtons()\nmacro = JI(`', `second')\n"
                      "== start Contents\nText.\n== second Second\nText.\n");
    navigator.open((folder / "main.hlp").string(), "main.hlp");
    EXPECT_EQ(view.calls, (std::vector<std::string>{"file T", "main Contents", "main Second"}));
    EXPECT_EQ(view.note, ""); // the button macro changes nothing here and is not reported
    navigator.go_back();
    EXPECT_EQ(navigator.topic().title, "Contents");
}

constexpr const char* kPictures = R"(title = Pictures
== start Contents
((40 20 #3366cc | 0 0 10 10 > second; 10 0 10 10 ? note; 20 0 10 10 ! Back(); 30 0 10 10 ? term@glossary.hlp))
== second Second
Text.
== note A note
Text.
)";

TEST_F(HelpFolder, HotspotsOfAPictureAreJumpsOfItsTopic) {
    write("pictures.hlp", kPictures);
    HelpFile file = HelpFile::open((folder / "pictures.hlp").string());
    const Topic topic = file.topic(0);
    ASSERT_EQ(topic.pictures.size(), 1u);
    const Picture& picture = topic.pictures[0];
    EXPECT_EQ(picture.error, "");
    EXPECT_EQ(picture.width, 40);
    EXPECT_EQ(picture.argb.at(0), 0xFF3366CCu);
    ASSERT_EQ(picture.hotspots.size(), 4u);
    const struct {
        int x;
        Jump::Kind kind;
        int topic;
        const char* file;
    } expected[] = {{0, Jump::Kind::Topic, 1, ""},
                    {10, Jump::Kind::Popup, 2, ""},
                    {20, Jump::Kind::Macro, -1, ""},
                    {30, Jump::Kind::Popup, -1, "glossary.hlp"}};
    for (std::size_t i = 0; i < 4; ++i) {
        const Hotspot& h = picture.hotspots[i];
        EXPECT_EQ(h.x, expected[i].x);
        EXPECT_EQ(h.width, 10);
        EXPECT_EQ(h.height, 10);
        const Jump& jump = topic.jumps.at(static_cast<std::size_t>(h.jump));
        EXPECT_EQ(jump.kind, expected[i].kind) << i;
        EXPECT_EQ(jump.topic, expected[i].topic) << i;
        EXPECT_EQ(jump.file, expected[i].file) << i;
    }
    EXPECT_EQ(topic.jumps[picture.hotspots[2].jump].macro, "Back()");
    EXPECT_EQ(topic.jumps[picture.hotspots[3].jump].hash, context_hash("term"));

    // The page lays a link over each hotspot, at its place in the picture's pixels.
    const std::string html = topic_html(topic, file.fonts(), false);
    EXPECT_NE(html.find("data-jump=\"" + std::to_string(picture.hotspots[1].jump) +
                        "\" style=\"position:absolute;left:10px;top:0px;width:10px;height:10px\""),
              std::string::npos)
        << html;

    // A popup hotspot into the glossary works as a text one does.
    write("glossary.hlp", kGlossary);
    open("pictures.hlp");
    navigator.follow(navigator.topic(), picture.hotspots[3].jump, {});
    EXPECT_EQ(view.calls, std::vector<std::string>{"popup A term"});
}

// A real 3.1 file's popups into its glossary file, which the samples do not have.
TEST(RealHelpFile, PopupsIntoAMissingGlossarySaySoAndKeepTheTopic) {
    const fs::path winfile = fs::path(SORANIKA_TESTDATA_DIR) / "hlp" / "winfile" / "winfile.hlp";
    if (!fs::exists(winfile)) GTEST_SKIP() << "test data missing: " << winfile;
    RecordingView view;
    Navigator navigator(view);
    view.navigator = &navigator;
    navigator.open(winfile.string(), "winfile.hlp");
    int popups = 0;
    for (std::size_t t = 0; t < navigator.file().topic_count(); ++t) {
        const Topic topic = navigator.file().topic(t);
        for (std::size_t j = 0; j < topic.jumps.size(); ++j) {
            const Jump& jump = topic.jumps[j];
            if (jump.kind != Jump::Kind::Popup || jump.file.empty()) continue;
            ++popups;
            view.calls.clear();
            navigator.follow(topic, static_cast<int>(j), {});
            EXPECT_EQ(view.note, "ヘルプ ファイル「" + jump.file + "」が みつかりません。");
            EXPECT_TRUE(view.calls.empty());
        }
    }
    EXPECT_GT(popups, 0);
}

TEST(PictureHotspots, ADamagedListLosesTheHotspotsNotThePicture) {
    std::string file = writer::write_help(writer::parse_source(kPictures));
    // The list starts with its marker byte 1 and the count 4; say it holds far more.
    const std::string list("\x01\x04\x00", 3);
    const std::size_t at = file.find(list);
    ASSERT_NE(at, std::string::npos);
    file[at + 2] = '\x7F';
    const Topic topic = HelpFile::from_bytes(file).topic(0);
    ASSERT_EQ(topic.pictures.size(), 1u);
    EXPECT_EQ(topic.pictures[0].error, "");
    EXPECT_TRUE(topic.pictures[0].hotspots.empty());
}

} // namespace
} // namespace help
