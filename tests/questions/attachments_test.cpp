// Attachments of questions and answers: which viewer opens, in which order the flag, Button6,
// the window and the content change, and what a failed load leaves.
#include "program_fixture.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "media/picture.hpp"
#include "questions/question_set.hpp"
#include "questions/questions.hpp"

namespace soranika_test {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using text::Sjis;

// The names sit on both sides of the rule. "mydoc" passes without a dot and "DOC" with nothing
// ahead of it, while "a.docx" fails because its last three bytes are "ocx". "a", "do" and "oc" are
// shorter than three bytes, so a check that counts back from the end has too little to count
// there.
TEST(IsTextAttachment, LooksAtTheLastThreeBytesOnly) {
    struct Case {
        Sjis name;
        // Being half of a two-byte character makes no difference: "\x83\x44OC" ends in 44 4F 43,
        // which reads "DOC", so it counts as a text. The name that ends in 83 4F 43 does not. Its
        // literal is written in two pieces because C is a hex digit and would otherwise be drawn
        // into the \x4F escape.
        bool text;
    };
    // ゥ is 83 44 and ツ is 83 64: their trail bytes read as "D" and "d". グ is 83 4F.
    const Case cases[] = {
        {"kanji.doc", true},
        {"KANJI.DOC", true},
        {"a.Doc", true},
        {"mydoc", true},
        {"DOC", true},
        {"a.docx", false},
        {"a.txt", false},
        {"doc.bmp", false},
        {"a", false},
        {"do", false},
        {"oc", false},
        {"\x83\x44OC", true},
        {"\x83\x64oc", true},
        {"a\x83\x4F"
         "C",
         false},
        {"xDO\x83\x43", false},
        // Bytes above "z" are never folded, whatever the locale.
        {"\xE4\xEF\xE3", false},
    };
    // E4 EF E3 in the last case is 64 6F 63, "doc", with the top bit set in each byte. A fold that
    // lost that bit would take the name for a text.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.name));
        EXPECT_EQ(questions::IsTextAttachment(c.name), c.text);
    }
}

// Where an attachment of a question or of an answer, a picture or a text, ends up.
struct Slot {
    const char* label;
    bool answer;
    bool text;
};
// The order is relied on: the test of unknown extensions picks the two picture slots by index, 0
// and 2.
constexpr Slot kSlots[] = {
    {"question picture", false, false},
    {"question text", false, true},
    {"answer picture", true, false},
    {"answer text", true, true},
};

// What a viewer shows, compared by identity for pictures and by rows for lists.
struct Content {
    // Borrowed from the viewer, not owned. It does not keep the picture alive, so read through it
    // only while the viewer still holds that picture.
    const media::Picture* picture = nullptr;
    std::vector<Sjis> rows;
    // content() fills only one of the two members, so equality means the same picture object for a
    // picture slot and the same rows for a text slot.
    bool operator==(const Content&) const = default;
};

class AttachmentTest : public ProgramTest {
protected:
    // The files are laid down before a test body runs, so they exist when start() is called.
    // pic.bmp and pic2.bmp come from different sources, and a.doc has two rows where b.doc has
    // one, which lets a test tell old content from new.
    AttachmentTest() {
        copy_media("mascot.bmp", "pic.bmp");
        copy_media("maru1.bmp", "pic2.bmp");
        write_file("a.doc", S("いち\r\nに\r\n"));
        write_file("b.doc", S("べつ\r\n"));
    }

    void copy_media(const char* from, const std::string& to) {
        // A target such as "sub/pic.bmp" needs its folder first, because copy_file creates none.
        // It also throws when the target already exists, so a test that uses a name twice has to
        // remove the file in between.
        fs::create_directories((sets_dir() / to).parent_path());
        fs::copy_file(start_dir() / from, sets_dir() / to);
    }

    toolkit::Form& viewer(const Slot& s) {
        // The viewers are different classes, so one branch is cast to the common base. Without the
        // cast the two sides of the conditional have no shared type and it does not compile.
        if (s.answer) return s.text ? static_cast<toolkit::Form&>(*p().Form4) : *p().Form3;
        return s.text ? static_cast<toolkit::Form&>(*p().Form2) : *p().soranika2;
    }
    bool flag(const Slot& s) {
        // Read afresh from the program's state on each call, so the result follows whatever the
        // last click or load did to the flags.
        const auto& v = p().viewers;
        if (s.answer) return s.text ? v.AnswerTextOpen : v.AnswerImageOpen;
        return s.text ? v.QuestionTextOpen : v.QuestionImageOpen;
    }
    toolkit::Button& hide_button(const Slot& s) {
        if (s.answer) return s.text ? p().Form4->Button1 : p().Form3->Button1;
        return s.text ? p().Form2->Button1 : p().soranika2->Button1;
    }
    Content content(const Slot& s) {
        // The field that does not belong to the slot stays null or empty. The rows are copied, so
        // a Content taken before a click still holds the old list afterwards, while a picture is
        // remembered by its address alone.
        if (s.text)
            return {nullptr, (s.answer ? p().Form4->ListBox1 : p().Form2->ListBox1).items()};
        return {(s.answer ? p().Form3->Image1 : p().soranika2->Image1).picture().get(), {}};
    }

    // One question carrying `name` in the slot's field, the others plain.
    static Question with(const Slot& s, const std::string& name, int number = 1) {
        // The number goes into the question and the answer, so question 1 and question 2 differ on
        // screen. The slot's name lands in one attachment field and the other keeps its default,
        // which means only the viewer under test has a reason to open.
        Question q;
        q.question = "もんだい" + std::to_string(number);
        q.answer = "こたえ" + std::to_string(number);
        (s.answer ? q.answer_attachment : q.question_attachment) = name;
        return q;
    }

    // Brings the slot's attachment of question 1 on screen; of question 2 with `second`.
    void open_first(const Slot& s) {
        // A question's attachment opens as the question is presented, and load() has already done
        // that. An answer's attachment waits until Button1 reveals the answer.
        if (s.answer) driver.click(f().Button1);
    }
    void open_second(const Slot& s) {
        // Expects open_first() to have run. For an answer slot the answer of question 1 is then on
        // screen, so the first press moves on to question 2 and only the second reveals its
        // answer.
        if (s.answer) {
            driver.click(f().Button1); // question 2
            driver.click(f().Button1); // its answer
        } else {
            driver.click(f().Button5);
        }
    }

    // The entries of the trace from `anchor` on, `count` of them, with `before` ahead of it.
    std::vector<std::string> around(const std::string& anchor, int before, int count) {
        // `count` includes the entries ahead of the anchor: around(v + ".Visible", 2, 6) gives two
        // entries before it, the anchor and three after it. Only the first match is used, so clear
        // the trace before the action under test.
        const auto& t = p().app.trace;
        const auto it = std::find(t.begin(), t.end(), anchor);
        // A missing anchor comes back as one readable entry, so the matcher's failure text names
        // what was not traced.
        if (it == t.end()) return {"<" + anchor + " missing>"};
        // Near the start there may be fewer than `before` entries. With the anchor at index 1 and
        // `before` 2, the range begins at index 0.
        const auto from = it - std::min<long>(before, it - t.begin());
        return {from, std::min(t.end(), from + count)};
    }

    // Error messages carry the path with the sets folder in front, not the bare name from the
    // question's field.
    std::string shown_path(const std::string& name) { return (sets_dir() / name).string(); }
};

TEST_F(AttachmentTest, OpensInItsViewerAfterFlagButtonAndWindow) {
    start();
    for (const Slot& s : kSlots) {
        SCOPED_TRACE(s.label);
        const std::string name = s.text ? "a.doc" : "pic.bmp";
        p().app.tracing = true;
        // Cleared in each round because around() stops at the first match, which would otherwise
        // come from an earlier slot. Tracing is on before load() since a question's viewer opens
        // during the load.
        p().app.trace.clear();
        load(write_set("set.txt", "t", {with(s, name)}));
        open_first(s);
        ASSERT_TRUE(errors().empty()) << errors().front();
        EXPECT_TRUE(flag(s));
        EXPECT_TRUE(viewer(s).visible());
        EXPECT_EQ(p().app.active_form(), &viewer(s));
        EXPECT_EQ(U(f().Button6.caption()), "えをだす");
        EXPECT_TRUE(f().Button6.show_hint());
        if (s.text)
            EXPECT_THAT(content(s).rows, ElementsAre(S("いち"), S("に")));
        else
            EXPECT_EQ(content(s).picture->width, 81);
        const std::string v = viewer(s).name();
        // The content comes last on purpose: the window is already visible, in front and active
        // when the file is read. That order is what makes a failed load leave an open viewer with
        // its old content, as the next test checks.
        EXPECT_THAT(around(v + ".Visible", 2, 6),
                    ElementsAre("Form1.Button6.Caption", "Form1.Button6.ShowHint", v + ".Visible",
                                v + ".Front", v + ".Active",
                                v + (s.text ? ".ListBox1.Items" : ".Image1.Picture")));
        p().app.tracing = false;
        viewer(s).hide();
    }
}

TEST_F(AttachmentTest, FailedLoadLeavesFlagButtonAndVisibleViewerWithOldContent) {
    start();
    for (const Slot& s : kSlots) {
        SCOPED_TRACE(s.label);
        const std::string good = s.text ? "a.doc" : "pic.bmp";
        const std::string missing = s.text ? "missing.doc" : "missing.bmp";
        // Question 1 loads properly, so the viewer holds something known before question 2 names a
        // file that does not exist.
        load(write_set("set.txt", "t", {with(s, good, 1), with(s, missing, 2)}));
        open_first(s);
        const Content before = content(s);
        // Hidden while tracing is off, so that the failing load has to show the window itself and
        // the hiding does not appear in the trace.
        viewer(s).hide();
        driver.error_boxes.clear();
        p().app.tracing = true;
        p().app.trace.clear();
        open_second(s);
        EXPECT_THAT(errors(), ElementsAre("ﾌｧｲﾙ " + shown_path(missing) + " は開けません."));
        EXPECT_TRUE(flag(s));
        EXPECT_TRUE(viewer(s).visible());
        EXPECT_EQ(content(s), before);
        EXPECT_EQ(U(f().Button6.caption()), "えをだす");
        EXPECT_TRUE(f().Button6.show_hint());
        // The failed load is the handler's last step.
        const std::string v = viewer(s).name();
        // Up to ten entries are asked for and exactly two are accepted, so anything traced after
        // the error box fails the test, a content change included.
        EXPECT_THAT(around(v + ".Active", 0, 10),
                    ElementsAre(v + ".Active", testing::StartsWith("ErrorBox")));
        // The error does not undo the step: the run has moved on to question 2 although its
        // attachment could not be shown.
        EXPECT_EQ(p().run.CurrentNo, 2);
        p().app.tracing = false;

        viewer(s).hide();
        // The flag was set before the load failed, so Button6 brings the viewer back, still with
        // the content of question 1.
        driver.click(f().Button6);
        EXPECT_TRUE(viewer(s).visible());
        EXPECT_EQ(content(s), before);
        viewer(s).hide();
    }
}

// A name that does not end in "doc" goes to the picture viewer, and only there is its extension
// found to be unknown. Three blanks are not an empty field, so they count as an attachment too. No
// file is created for "noext" or "a", yet the message is about the extension, which therefore
// takes priority over the missing file.
TEST_F(AttachmentTest, NameWithoutKnownExtensionFailsAfterThePictureViewerShows) {
    struct Case {
        const char* field;
        const char* message;
    };
    const Case cases[] = {
        {"notes.docx", "拡張子 .docx の画像形式は処理できません."},
        {"notes.txt", "拡張子 .txt の画像形式は処理できません."},
        {"   ", "拡張子 . の画像形式は処理できません."},
        {"noext", "拡張子 . の画像形式は処理できません."},
        {"a", "拡張子 . の画像形式は処理できません."},
    };
    start();
    // These two files do exist, so their errors can only come from the extension.
    write_file("notes.docx", "PK");
    write_file("notes.txt", "text");
    // Only the picture slots are run, because a name that reaches a text viewer ends in "doc" and
    // its extension is not questioned.
    for (const Slot& s : {kSlots[0], kSlots[2]}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(s.label) + " " + c.field);
            // Question 1 carries a good picture in each round, so there is old content to compare
            // with after the failure.
            load(write_set("set.txt", "t", {with(s, "pic.bmp", 1), with(s, c.field, 2)}));
            open_first(s);
            const Content before = content(s);
            driver.error_boxes.clear();
            open_second(s);
            EXPECT_THAT(errors(), ElementsAre(c.message));
            EXPECT_TRUE(flag(s));
            EXPECT_TRUE(viewer(s).visible());
            EXPECT_EQ(content(s), before);
            EXPECT_EQ(U(f().Button6.caption()), "えをだす");
            viewer(s).hide();
        }
    }
}

TEST_F(AttachmentTest, EmptyFieldOpensNothingAndLeavesButton6) {
    start();
    // Question 1 shows a picture, so Button6 reads "えをだす" before its answer is revealed.
    load(write_set("set.txt", "t", {with(kSlots[0], "pic.bmp")}));
    p().app.tracing = true;
    driver.click(f().Button1);
    // Tracing began after the load, so the entries belong to the reveal alone. Comparing the
    // caption would not be enough, since writing "えをだす" over itself would go unnoticed. The trace
    // shows whether the button was touched.
    for (const std::string& entry : p().app.trace) {
        EXPECT_FALSE(entry.starts_with("Form1.Button6.")) << entry;
        EXPECT_FALSE(entry.starts_with("Form3.") || entry.starts_with("Form4.")) << entry;
    }
    EXPECT_EQ(U(f().Button6.caption()), "えをだす");
    EXPECT_TRUE(f().Button6.show_hint());
    EXPECT_FALSE(p().viewers.AnswerImageOpen || p().viewers.AnswerTextOpen);
    EXPECT_FALSE(p().Form3->visible() || p().Form4->visible());
    EXPECT_TRUE(errors().empty());

    // A question without attachments: nothing opens, Button6 stays plain.
    load(write_numbered_set("plain.txt", 1));
    // Button6 still read "えをだす" from the first set, so an empty caption here also proves that the
    // new load takes the old one back.
    EXPECT_EQ(f().Button6.caption(), "");
    EXPECT_FALSE(f().Button6.show_hint());
    EXPECT_FALSE(p().viewers.QuestionImageOpen || p().viewers.QuestionTextOpen);
}

TEST_F(AttachmentTest, Button6ShowsFlaggedViewersInOrderLastOneActive) {
    start();
    // A reference to the live flags, not a copy: reading it follows the program, and assigning to
    // it further down changes what Button6 will do.
    auto& v = p().viewers;
    // With no flag set Button6 does nothing: the main window stays alone on screen and active.
    driver.click(f().Button6);
    EXPECT_TRUE(p().app.z_order() == std::vector<toolkit::Form*>{p().Form1.get()});
    EXPECT_EQ(p().app.active_form(), p().Form1.get());

    // A question text and an answer picture: the picture ends in front.
    Question q;
    q.question_attachment = "a.doc";
    q.answer_attachment = "pic.bmp";
    load(write_set("set.txt", "t", {q}));
    driver.click(f().Button1);
    // One viewer is put away with its hide button and the other with its close box. Both flags
    // survive, which is what the next press of Button6 works from.
    driver.click(p().Form2->Button1);
    driver.close(*p().Form3);
    ASSERT_TRUE(v.QuestionTextOpen && v.AnswerImageOpen);
    driver.click(f().Button6);
    // The list runs from the back to the front. Form2 is raised first and Form3 after it, so the
    // last one shown ends on top and active.
    EXPECT_THAT(p().app.z_order(), ElementsAre(p().Form1.get(), p().Form2.get(), p().Form3.get()));
    EXPECT_EQ(p().app.active_form(), p().Form3.get());

    // All four at once; a viewer only covered by the main window comes to the front as well.
    v = {true, true, true, true};
    driver.click(f().Button6);
    // Raising the main window covers the four viewers without hiding them. If Button6 skipped
    // viewers that are already visible, they would stay behind Form1 and the order below would
    // fail.
    driver.activate(f());
    driver.click(f().Button6);
    EXPECT_THAT(p().app.z_order(), ElementsAre(p().Form1.get(), p().soranika2.get(),
                                               p().Form2.get(), p().Form3.get(), p().Form4.get()));
    // The flags were set by hand, so some of these viewers never had content loaded. Showing them
    // raises no error, because Button6 does not read files.
    EXPECT_EQ(p().app.active_form(), p().Form4.get());
    EXPECT_TRUE(errors().empty());
}

TEST_F(AttachmentTest, HidingKeepsFlagAndContentAndButton6BringsItBack) {
    start();
    for (const Slot& s : kSlots) {
        for (bool by_close_box : {false, true}) {
            SCOPED_TRACE(std::string(s.label) + (by_close_box ? " close box" : " hide button"));
            // Loaded anew for each way of hiding, so the second round does not depend on what the
            // first one left.
            load(write_set("set.txt", "t", {with(s, s.text ? "a.doc" : "pic.bmp")}));
            open_first(s);
            const Content before = content(s);
            p().app.tracing = true;
            p().app.trace.clear();
            if (by_close_box)
                driver.close(viewer(s));
            else
                driver.click(hide_button(s));
            // Only the window changes; the main window is next in line and activates.
            EXPECT_EQ(p().app.trace.front(), viewer(s).name() + ".Visible");
            EXPECT_FALSE(viewer(s).visible());
            EXPECT_TRUE(flag(s));
            EXPECT_EQ(content(s), before);
            EXPECT_EQ(U(f().Button6.caption()), "えをだす");
            // Off again before Button6 is pressed, because only the effects of hiding are meant to
            // be recorded.
            p().app.tracing = false;
            driver.click(f().Button6);
            EXPECT_TRUE(viewer(s).visible());
            EXPECT_EQ(content(s), before);
            viewer(s).hide();
        }
    }
    EXPECT_TRUE(errors().empty());
}

TEST_F(AttachmentTest, ViewersKeepTheirContentAcrossQuestions) {
    start();
    Question q1, q2, q3;
    q1.question_attachment = "pic.bmp";
    q2.question_attachment = "pic2.bmp";
    q3.question_attachment = "b.doc";
    Question q4; // no attachment
    load(write_set("set.txt", "t", {q1, q2, q3, q4}));
    // A copy of the viewer's handle, not a reference, so it still names the first picture once the
    // viewer has taken the second.
    const auto first = p().soranika2->Image1.picture();

    // Two pictures in a row: the viewer is hidden and shown again with the second.
    p().app.tracing = true;
    driver.click(f().Button5);
    std::vector<std::string> viewer_changes;
    for (const auto& entry : p().app.trace)
        if (entry.starts_with("soranika2.")) viewer_changes.push_back(entry);
    p().app.tracing = false;
    // Filtering by viewer name leaves out Button6 and the main window. The first "Visible" is the
    // hiding and the second the showing. Without the hide in between there would be only one.
    EXPECT_THAT(viewer_changes,
                ElementsAre("soranika2.Visible", "soranika2.Visible", "soranika2.Front",
                            "soranika2.Active", "soranika2.Image1.Picture"));
    const auto second = p().soranika2->Image1.picture();
    EXPECT_NE(second, first);

    // A text after a picture: only the text is flagged, the picture viewer keeps the old one.
    driver.click(f().Button5);
    EXPECT_TRUE(p().viewers.QuestionTextOpen);
    EXPECT_FALSE(p().viewers.QuestionImageOpen);
    EXPECT_EQ(p().soranika2->Image1.picture(), second);
    EXPECT_THAT(p().Form2->ListBox1.items(), ElementsAre(S("べつ")));
    // Both are hidden by hand, so whatever is visible after Button6 was brought back by its flag.
    p().soranika2->hide();
    p().Form2->hide();
    driver.click(f().Button6);
    EXPECT_TRUE(p().Form2->visible());
    EXPECT_FALSE(p().soranika2->visible());

    // A question without attachment clears the flags; hidden viewers keep what they held.
    driver.click(f().Button5);
    p().Form2->hide();
    // The flags are clear now, so this press must show neither viewer, even though both still hold
    // content.
    driver.click(f().Button6);
    EXPECT_FALSE(p().Form2->visible() || p().soranika2->visible());
    EXPECT_EQ(p().soranika2->Image1.picture(), second);
    EXPECT_THAT(p().Form2->ListBox1.items(), ElementsAre(S("べつ")));
    EXPECT_TRUE(errors().empty());
}

// Overwritten in place with the same size and time: only the bytes tell the new content.
TEST_F(AttachmentTest, APictureReplacedUnderItsNameShowsItsNewContentOrItsError) {
    for (const bool broken : {false, true}) {
        SCOPED_TRACE(broken ? "a broken file" : "another picture");
        driver.error_boxes.clear();
        // Each round starts a program of its own, so the second one cannot profit from a picture
        // that the first has already read.
        start();
        const fs::path path = sets_dir() / "pic.bmp";
        Question q;
        q.question_attachment = "pic.bmp";
        load(write_set("set.txt", "t", {q}));
        const auto shown = p().soranika2->Image1.picture();
        ASSERT_NE(shown, nullptr);

        std::ifstream in(start_dir() / "maru1.bmp", std::ios::binary);
        std::string bytes{std::istreambuf_iterator<char>(in), {}};
        // The comparison only means something if both files have the same length. If the demo
        // pictures ever differ in size, the test stops here and does not pass for the wrong
        // reason.
        ASSERT_EQ(bytes.size(), fs::file_size(path));
        // A BMP file begins with the two bytes "BM". Replacing them leaves the length unchanged
        // but makes the picture unreadable.
        if (broken) bytes.replace(0, 2, "XX");
        const auto time = fs::last_write_time(path);
        // Opening with in and out together keeps the existing file and writes over it without
        // truncating. The stream is a temporary, closed at the end of this statement, so no late
        // write can disturb the time restored on the next line.
        std::ofstream(path, std::ios::binary | std::ios::in | std::ios::out) << bytes;
        fs::last_write_time(path, time);

        driver.click(f().Button2); // question 1 again
        const auto& now = p().soranika2->Image1.picture();
        if (broken) {
            EXPECT_EQ(errors().size(), 1u);
            EXPECT_EQ(now, shown);
        } else {
            EXPECT_THAT(errors(), IsEmpty());
            // Decoded straight from the bytes in memory, with the same bounds as the viewer's
            // image, so the expectation does not depend on what the program kept from the first
            // showing.
            const media::Picture expected = media::decode_picture(
                media::PictureFormat::Bmp, bytes, p().soranika2->Image1.bounds().width,
                p().soranika2->Image1.bounds().height, media::MetafileText::Skip);
            EXPECT_EQ(now->pixels, expected.pixels);
            // Makes sure that the two pictures really look different. Otherwise the check above
            // would also pass with the old one.
            EXPECT_NE(now->pixels, shown->pixels);
        }
        program.reset();
        // Puts the first picture back, so that the next round again starts from mascot.bmp and has
        // something to replace. The target exists, hence overwrite_existing.
        fs::copy_file(start_dir() / "mascot.bmp", path, fs::copy_options::overwrite_existing);
    }
}

// In code page 932 ソ is 83 5C and 表 is 95 5C, and 5C alone is the backslash. Turning separators
// into "/" byte by byte would split "表\ソ.doc" inside both characters, so the name has to be read
// character by character.
TEST_F(AttachmentTest, NamesAreRelativeWindowsPathsFoundWithoutRegardToCase) {
    struct Case {
        const char* field;   // UTF-8 here, code page 932 in the set
        const char* on_disk; // UTF-8 path below the sets folder
        bool disk_name_sjis; // the name on disk still in code page 932 bytes
    };
    const Case cases[] = {
        {"sub\\pic.bmp", "sub/pic.bmp", false},
        {"SUB\\PIC.BMP", "sub/pic.bmp", false},
        {"ソ.bmp", "ソ.bmp", false},
        {"表\\ソ.doc", "表/ソ.doc", false},
        {"かな.bmp", "かな.bmp", true},
    };
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        // The last case stores the file under its raw code page 932 bytes, so the search has to
        // match such a name as well as a UTF-8 one.
        const std::string disk = c.disk_name_sjis ? S(c.on_disk) : std::string(c.on_disk);
        const bool text = std::string(c.on_disk).ends_with(".doc");
        if (text)
            write_file(disk, S("なかみ\r\n"));
        else
            copy_media("mascot.bmp", disk);
        Question q;
        q.question_attachment = c.field;
        load(write_set("set.txt", "t", {q}));
        ASSERT_TRUE(errors().empty()) << errors().front();
        if (text) {
            EXPECT_TRUE(p().viewers.QuestionTextOpen);
            EXPECT_THAT(p().Form2->ListBox1.items(), ElementsAre(S("なかみ")));
        } else {
            EXPECT_TRUE(p().viewers.QuestionImageOpen);
            ASSERT_NE(p().soranika2->Image1.picture(), nullptr);
        }
        // The first two cases use the same file on disk, and copy_file would throw in the second
        // if the first were still there.
        fs::remove_all(sets_dir() / disk);
    }
}

// CR LF, LF and CR each end a row, even mixed in one document: "a\r\n\r\nb\n\nc\r\rd" gives a, "",
// b, "", c, "", d. A break at the very end adds no empty row, and an empty file gives no rows at
// all.
TEST_F(AttachmentTest, TextDocumentRowsFollowTheLineEnds) {
    struct Case {
        const char* label;
        // A std::string, so that a NUL can be part of the data. The NUL case passes its length, 9,
        // because the literal would otherwise end at the NUL and "c" and "d" would never reach the
        // file.
        std::string bytes;
        std::vector<Sjis> rows;
    };
    // Both characters end in the byte 5C. The rows must keep it as it is, and also keep the real
    // backslash that follows ソ in the last case.
    const Sjis kanji = S("ソ表");
    const std::vector<Case> cases = {
        {"CR LF", "a\r\nb\r\nc\r\n", {"a", "b", "c"}},
        {"LF", "a\nb\nc\n", {"a", "b", "c"}},
        {"CR", "a\rb\rc\r", {"a", "b", "c"}},
        {"no final break", "a\r\nb\r\nc", {"a", "b", "c"}},
        {"empty lines inside", "a\r\n\r\nb\n\nc\r\rd", {"a", "", "b", "", "c", "", "d"}},
        {"NUL ends the text", std::string("a\r\nb\0c\r\nd", 9), {"a", "b"}},
        {"byte 26 is an ordinary byte",
         "a\x1a"
         "b\r\nc\r\n",
         {"a\x1a"
          "b",
          "c"}},
        {"empty file", "", {}},
        {"Shift-JIS bytes unchanged", kanji + "\r\n\x83\x5C\\\r\n", {kanji, "\x83\x5C\\"}},
    };
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The same name is written again for each case, so rows kept from the case before would
        // show wherever the two lists differ.
        write_file("doc.doc", c.bytes);
        Question q;
        q.answer_attachment = "doc.doc";
        load(write_set("set.txt", "t", {q}));
        driver.click(f().Button1);
        EXPECT_THAT(p().Form4->ListBox1.items(), ElementsAreArray(c.rows));
    }
    EXPECT_TRUE(errors().empty());
}

TEST_F(AttachmentTest, EveryPictureFormatLoads) {
    struct Case {
        const char* source; // below the test data folder; empty: the demo's mascot
        const char* field;
    };
    // The extensions vary in case, ".BMP", ".JPEG" and ".Emf" among them, so one run covers both
    // the formats and the matching without regard to case.
    const Case cases[] = {
        {"", "pic.BMP"},
        {"jpeg/libjpeg-turbo/testorig.jpg", "photo.jpg"},
        {"jpeg/libjpeg-turbo/testorig.jpg", "photo.JPEG"},
        {"ico/winfile/winfile.ico", "icon.ico"},
        {"wmf/libwmf/2doorvan.wmf", "van.wmf"},
        {"emf/libemf2svg/good/test-030.emf", "meta.Emf"},
    };
    start();
    const fs::path data = SORANIKA_TESTDATA_DIR;
    std::string missing;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        // Has to come before the existence check: joined with an empty source, the path is the
        // test data folder itself, which may well exist but is no file to copy.
        if (*c.source == '\0') {
            copy_media("mascot.bmp", c.field);
        } else if (fs::exists(data / c.source)) {
            fs::copy_file(data / c.source, sets_dir() / c.field);
        } else {
            // A missing sample is noted and passed over, so the remaining formats are still
            // checked.
            missing += std::string(" ") + c.source + ";";
            continue;
        }
        driver.error_boxes.clear();
        Question q;
        q.question_attachment = c.field;
        load(write_set("set.txt", "t", {q}));
        EXPECT_THAT(errors(), IsEmpty());
        const auto& picture = p().soranika2->Image1.picture();
        ASSERT_NE(picture, nullptr);
        EXPECT_FALSE(picture->empty());
    }
    // Skipped only at the end, after the available samples have been tried. A failure recorded
    // before this point still counts as a failure.
    if (!missing.empty()) GTEST_SKIP() << "test data missing:" << missing;
}

} // namespace
} // namespace soranika_test
