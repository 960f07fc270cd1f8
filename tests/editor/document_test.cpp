// Editing a set: the order of questions after each edit, undo and redo back and forth over
// all of them, typing that joins one undo step, and what counts as unsaved.
#include "editor/document.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "check/set_text.hpp"

namespace {

using editor::Document;

std::string order(const Document& d) {
    std::string out;
    for (int i = 0; i < d.count(); ++i)
        out += d.question(i)[0].text.empty() ? "_" : d.question(i)[0].text;
    return out;
}

// A set of three questions "a", "b", "c" as if just read from its file.
Document abc() {
    check::SetText set;
    for (const char* q : {"a", "b", "c"}) {
        set.questions.push_back(Document::blank_question());
        set.questions.back()[0].text = q;
    }
    return Document(set);
}

struct Step {
    const char* what;
    std::function<void(Document&)> edit;
    const char* after;
};

TEST(Document, EveryEditUndoesAndRedoesInOrder) {
    const std::vector<Step> steps{
        {"add at the end", [](Document& d) { d.insert(d.count()); }, "abc_"},
        {"insert at the start", [](Document& d) { d.insert(0); }, "_abc_"},
        {"remove the first", [](Document& d) { d.remove(0); }, "abc_"},
        {"duplicate b", [](Document& d) { d.duplicate(1); }, "abbc_"},
        {"move a to the end", [](Document& d) { d.move(0, 4); }, "bbc_a"},
        {"move a to the start", [](Document& d) { d.move(4, 0); }, "abbc_"},
        {"type into the new one", [](Document& d) { d.set_field(4, 1, "z"); }, "abbcz"},
        {"remove the last", [](Document& d) { d.remove(4); }, "abbc"},
    };
    Document d = abc();
    std::vector<std::string> seen{order(d)};
    for (const Step& step : steps) {
        step.edit(d);
        EXPECT_EQ(order(d), step.after) << step.what;
        seen.push_back(order(d));
    }
    for (std::size_t i = seen.size() - 1; i > 0; --i) {
        ASSERT_TRUE(d.can_undo());
        d.undo();
        EXPECT_EQ(order(d), seen[i - 1]) << "undo of " << steps[i - 1].what;
    }
    EXPECT_FALSE(d.can_undo());
    EXPECT_FALSE(d.modified());
    for (std::size_t i = 1; i < seen.size(); ++i) {
        ASSERT_TRUE(d.can_redo());
        d.redo();
        EXPECT_EQ(order(d), seen[i]) << "redo of " << steps[i - 1].what;
    }
    EXPECT_FALSE(d.can_redo());
}

TEST(Document, TypingIntoOneFieldIsOneUndoStep) {
    Document d = abc();
    d.set_field(0, 2, "こ");
    d.set_field(0, 2, "こた");
    d.set_field(0, 2, "こたえ");
    d.set_field(0, 3, "x");
    d.undo();
    EXPECT_EQ(d.question(0)[2].text, "");
    EXPECT_EQ(d.question(0)[1].text, "こたえ");
    d.undo();
    EXPECT_EQ(d.question(0)[1].text, "");
    EXPECT_FALSE(d.modified());
    // A save ends the step: undo then goes back to the saved text, not before it.
    d.set_field(0, 2, "x");
    d.mark_saved();
    d.set_field(0, 2, "xy");
    d.undo();
    EXPECT_EQ(d.question(0)[1].text, "x");
    EXPECT_FALSE(d.modified());
}

TEST(Document, UnsavedMeansDifferentFromTheFile) {
    Document d = abc();
    EXPECT_FALSE(d.modified());
    d.set_title("t");
    EXPECT_TRUE(d.modified());
    d.undo();
    EXPECT_FALSE(d.modified());
    d.redo();
    EXPECT_TRUE(d.modified());
    d.set_title("t"); // the same text is no edit
    d.undo();
    EXPECT_FALSE(d.modified());
    d.set_field(0, 1, "b"); // a new edit drops what could be redone
    EXPECT_FALSE(d.can_redo());

    EXPECT_TRUE(Document(check::SetText{}, true).modified()); // reading converted the file
    EXPECT_FALSE(Document(check::SetText{}, false).modified());
}

TEST(Document, EditingConvertedTextReplacesWhatCouldNotBeHeld) {
    check::SetText set;
    set.questions.push_back(Document::blank_question());
    set.questions[0][0] = {"?", "😀", "😀"};
    Document d(set, true);
    d.set_field(0, 1, "?"); // the same bytes, but the teacher typed them: nothing is lost now
    EXPECT_EQ(d.question(0)[0], (check::Cell{"?", "", ""}));
    EXPECT_TRUE(d.can_undo());
}

TEST(Document, IndexesOutsideTheSetChangeNothing) {
    Document d = abc();
    EXPECT_THROW(d.remove(3), std::out_of_range);
    EXPECT_THROW(d.insert(4), std::out_of_range);
    EXPECT_THROW(d.move(0, 3), std::out_of_range);
    EXPECT_THROW(d.set_field(0, 9, "x"), std::out_of_range);
    EXPECT_THROW(d.duplicate(-1), std::out_of_range);
    EXPECT_EQ(order(d), "abc");
    EXPECT_FALSE(d.can_undo());
}

} // namespace
