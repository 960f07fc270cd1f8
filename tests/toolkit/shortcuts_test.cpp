// What the model decides about the keyboard and the close box: a form's shortcut table presses
// its buttons only while the button is enabled, the form active and no modal box open; a form's
// close query may keep it open; and the question box answers through the platform.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "fixture.hpp"

namespace toolkit_test {
namespace {

using toolkit::KeyChord;
using toolkit::keys::ctrl;
using toolkit::keys::ctrl_shift;

// Ctrl+S is bound on both forms, to a different button on each, so the word found in the log shows
// whose shortcut table answered a key. A chord that presses nothing leaves the log empty.
class Shortcuts : public ThreeForms {
protected:
    toolkit::Button save{main, nullptr, {.name = "Button1"}};
    toolkit::Button save_as{main, nullptr, {.name = "Button2"}};
    toolkit::Button other{second, nullptr, {.name = "Button1"}};

    void SetUp() override {
        ThreeForms::SetUp();
        save.on_click = [this] { log.push_back("save"); };
        save_as.on_click = [this] { log.push_back("save as"); };
        other.on_click = [this] { log.push_back("other"); };
        // The save button has two chords, Ctrl+S and F5, while Ctrl+Shift+S has a button of its
        // own, so the modifiers must be part of what is matched. The application starts last, once
        // handlers and bindings are in place.
        main.add_shortcut(ctrl('S'), save);
        main.add_shortcut(ctrl_shift('S'), save_as);
        main.add_shortcut({toolkit::keys::f(5)}, save);
        second.add_shortcut(ctrl('S'), other);
        app.start();
    }
};

TEST_F(Shortcuts, AChordOfTheTablePressesItsButtonAndNoOther) {
    struct Case {
        const char* what;
        KeyChord chord;
        bool taken;
        std::vector<std::string> log;
    };
    // After the key, the flags of a chord are Ctrl, Shift and Alt in that order: {'S', true,
    // false, true} is Ctrl+Alt+S. The modifiers must match exactly, so that chord presses nothing
    // although Ctrl+S is bound.
    const Case cases[] = {
        {"Ctrl+S", ctrl('S'), true, {"save"}},
        {"Ctrl+Shift+S", ctrl_shift('S'), true, {"save as"}},
        {"F5", {toolkit::keys::f(5)}, true, {"save"}},
        {"S alone", {'S'}, false, {}},
        {"Shift+F5", {toolkit::keys::f(5), false, true}, false, {}},
        {"Ctrl+Alt+S (AltGr)", {'S', true, false, true}, false, {}},
        {"Ctrl+O, not bound", ctrl('O'), false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Emptied so that each case is compared with its own presses; F5 would otherwise also find
        // the words of the two cases before it.
        log.clear();
        EXPECT_EQ(driver.key(main, c.chord), c.taken);
        EXPECT_EQ(log, c.log);
    }
}

TEST_F(Shortcuts, ADisabledButtonIsNotPressedButItsChordIsStillTheFormsOwn) {
    save.set_enabled(false);
    // The return value and the log answer different questions: true with an empty log means the
    // form claimed the key but ran no handler.
    EXPECT_TRUE(driver.key(main, ctrl('S')));
    EXPECT_TRUE(log.empty());
    save.set_enabled(true);
    EXPECT_TRUE(driver.key(main, ctrl('S')));
    EXPECT_THAT(log, ::testing::ElementsAre("save"));
}

TEST_F(Shortcuts, OnlyTheActiveFormTakesKeys) {
    second.show(); // active now, the main form behind it
    EXPECT_FALSE(driver.key(main, ctrl('S')));
    EXPECT_TRUE(driver.key(second, ctrl('S')));
    second.hide();
    EXPECT_FALSE(driver.key(second, ctrl('S'))); // hidden, and no longer active
    EXPECT_TRUE(driver.key(main, ctrl('S')));
    EXPECT_THAT(log, ::testing::ElementsAre("other", "save"));
}

TEST_F(Shortcuts, NoKeyIsTakenWhileAModalBoxIsOpen) {
    bool taken = true;
    // The key is sent from the callback, which runs while the box is open. The flag starts out
    // true, so the first check also fails if the callback never ran.
    driver.while_next_error_box([&] { taken = driver.key(main, ctrl('S')); });
    app.show_error(Error(sjis("だめ")));
    EXPECT_FALSE(taken);
    driver.answer_question(0, [&] { taken = driver.key(main, ctrl('S')); });
    app.ask("いいですか？", {"はい"});
    EXPECT_FALSE(taken);
    EXPECT_TRUE(log.empty());
}

TEST_F(Shortcuts, AChordBoundAgainPressesTheButtonBoundLast) {
    // SetUp has already bound Ctrl+S to the save button. The single entry in the log shows that
    // the later binding takes over instead of pressing both buttons.
    main.add_shortcut(ctrl('S'), save_as);
    driver.key(main, ctrl('S'));
    EXPECT_THAT(log, ::testing::ElementsAre("save as"));
}

TEST_F(Shortcuts, AnErrorOfThePressedButtonBecomesAnErrorBox) {
    save.on_click = [] { throw Error(sjis("ほぞんできません")); };
    EXPECT_TRUE(driver.key(main, ctrl('S')));
    // The box shows the message with a full stop added, and the key counts as taken although its
    // handler threw.
    EXPECT_THAT(driver.error_texts_utf8(), ::testing::ElementsAre("ほぞんできません."));
}

class CloseQuery : public ThreeForms {
protected:
    void SetUp() override {
        ThreeForms::SetUp();
        app.start();
    }
};

TEST_F(CloseQuery, ARefusedCloseKeepsTheFormAndAnAcceptedOneCloses) {
    second.show();
    bool allow = false;
    int asked = 0;
    // Both forms share the flag and the counter by reference, so setting allow later changes the
    // answer without installing the handlers again. Two refused closes and two accepted ones bring
    // the count to 4.
    for (Form* form : {&main, &second})
        form->on_close_query = [&] {
            ++asked;
            return allow;
        };
    driver.close(second);
    driver.close(main);
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(second.visible());
    EXPECT_TRUE(main.visible());
    EXPECT_FALSE(app.terminated());

    allow = true;
    driver.close(second); // a secondary form hides, the program goes on
    EXPECT_FALSE(second.visible());
    EXPECT_FALSE(app.terminated());
    driver.close(main); // the main form ends the program
    EXPECT_TRUE(app.terminated());
    EXPECT_EQ(asked, 4);
}

TEST_F(CloseQuery, ClosingByTheProgramAsksNothing) {
    second.show();
    bool asked = false;
    // The comma expression first sets the flag and then returns false, a refusal. If close() did
    // ask, both checks below would fail.
    second.on_close_query = [&] { return asked = true, false; };
    second.close();
    EXPECT_FALSE(asked);
    EXPECT_FALSE(second.visible());
}

TEST_F(CloseQuery, AnErrorInTheQueryBecomesAnErrorBoxAndKeepsTheForm) {
    main.on_close_query = []() -> bool { throw Error(sjis("だめ")); };
    // The exception does not come out of close(): it ends in an error box, and a query without an
    // answer counts as a refusal.
    driver.close(main);
    EXPECT_THAT(driver.error_texts_utf8(), ::testing::ElementsAre("だめ."));
    EXPECT_FALSE(app.terminated());
}

TEST(QuestionBox, AsksUnderTheProgramsTitleAsAModalBoxAndGivesTheButtonChosen) {
    Driver driver;
    Application app{driver};
    Form form{app, {.name = "Form1"}};
    app.set_title(sjis("ソラニカ もんだいづくり"));
    app.start();
    bool modal = false;
    // Answers are button indexes from 0, so 1 chooses "いいえ". The callback notes the state while
    // the box is open, when the application is modal and no form is active; after ask() returns
    // that state is gone.
    driver.answer_question(1, [&] { modal = app.modal() && app.active_form() == nullptr; });
    EXPECT_EQ(app.ask("ほぞんしますか？", {"はい", "いいえ"}), 1);
    EXPECT_TRUE(modal);
    EXPECT_EQ(app.active_form(), &form); // its owner again once it has closed
    ASSERT_EQ(driver.question_boxes.size(), 1u);
    EXPECT_EQ(driver.question_boxes[0].caption, "ソラニカ もんだいづくり");
    EXPECT_EQ(driver.question_boxes[0].text, "ほぞんしますか？");
    EXPECT_THAT(driver.question_boxes[0].buttons, ::testing::ElementsAre("はい", "いいえ"));
    // Closed without an answer.
    EXPECT_EQ(app.ask("もういちど？", {"はい"}), -1);
}

} // namespace
} // namespace toolkit_test
