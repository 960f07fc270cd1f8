// Which form is active and in front, and when the main form's activation handler runs: the
// countdown restarts on exactly these activations, so each path is pinned here.
#include <functional>
#include <utility>

#include "fixture.hpp"

namespace toolkit_test {
namespace {

class Activation : public ThreeForms {
protected:
    void SetUp() override {
        ThreeForms::SetUp();
        main.on_activate = [this] { log.push_back("activate"); };
        app.start();
        log.clear();
    }
};

TEST_F(Activation, StartShowsTheMainFormAndRunsItsHandlerOnce) {
    Driver fresh_driver;
    Application fresh{fresh_driver};
    Form first{fresh, {.name = "Form1"}};
    Form other{fresh, {.name = "Form2"}};
    int runs = 0;
    first.on_activate = [&] { ++runs; };
    fresh.start();
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(first.visible());
    EXPECT_FALSE(other.visible());
    EXPECT_EQ(fresh.active_form(), &first);
    EXPECT_EQ(fresh.z_order(), std::vector<Form*>{&first});
}

TEST_F(Activation, AnErrorOfTheFirstActivationBecomesAnErrorBox) {
    Driver fresh_driver;
    Application fresh{fresh_driver};
    Form first{fresh, {.name = "Form1"}};
    first.on_activate = [] { throw Error(sjis("だめ")); };
    fresh.start();
    ASSERT_EQ(fresh_driver.error_boxes.size(), 1u);
    EXPECT_EQ(fresh_driver.error_boxes[0].text, sjis("だめ."));
    EXPECT_TRUE(first.visible());
}

TEST_F(Activation, ShowMakesVisibleFrontAndActiveEvenWhenAlreadyVisible) {
    second.show();
    EXPECT_TRUE(second.visible());
    EXPECT_EQ(app.active_form(), &second);
    third.show();
    EXPECT_EQ(app.z_order(), (std::vector<Form*>{&main, &second, &third}));

    second.show(); // already visible: comes to the front again and takes the focus back
    EXPECT_EQ(app.z_order(), (std::vector<Form*>{&main, &third, &second}));
    EXPECT_EQ(app.active_form(), &second);
    EXPECT_TRUE(log.empty());
}

TEST_F(Activation, ShowingTheActiveFormAgainStillBringsItToTheFront) {
    second.show();
    app.tracing = true;
    second.show();
    EXPECT_EQ(app.trace, std::vector<std::string>{"Form2.Front"});
}

TEST_F(Activation, HidingTheActiveFormRunsTheMainHandlerNestedInsideHide) {
    second.show();
    log.push_back("before hide");
    second.hide();
    log.push_back("after hide");
    EXPECT_EQ(log, (std::vector<std::string>{"before hide", "activate", "after hide"}));
    EXPECT_EQ(app.active_form(), &main);
    EXPECT_FALSE(second.visible());
}

TEST_F(Activation, AnErrorOfTheNestedHandlerTravelsUpOutOfHide) {
    main.on_activate = [] { throw Error(sjis("タイマー")); };
    second.show();
    EXPECT_THROW(second.hide(), Error);
    EXPECT_TRUE(driver.error_boxes.empty());
    EXPECT_FALSE(second.visible());
    EXPECT_EQ(app.active_form(), &main);

    // Inside a handler the same error ends it and reaches the error box once.
    second.show();
    toolkit::Button back{second, nullptr, {.name = "Button1"}};
    back.on_click = [&] {
        second.hide();
        log.push_back("after hide");
    };
    back.user_click();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(driver.error_texts_utf8(), std::vector<std::string>{"タイマー."});
}

TEST_F(Activation, HidingAFormThatIsNotActiveActivatesNothing) {
    second.show();
    third.show();
    second.hide();
    EXPECT_EQ(app.active_form(), &third);
    EXPECT_TRUE(log.empty());
}

TEST_F(Activation, NextInLineIsAnotherSecondaryForm) {
    second.show();
    third.show();
    third.hide();
    EXPECT_EQ(app.active_form(), &second);
    EXPECT_TRUE(log.empty());
    second.hide(); // now the main form is next in line
    EXPECT_EQ(log, std::vector<std::string>{"activate"});
}

TEST_F(Activation, ClickIntoTheMainFormFromAnotherOfOurFormsRunsItsHandler) {
    second.show();
    driver.activate(main);
    EXPECT_EQ(log, std::vector<std::string>{"activate"});
    EXPECT_EQ(app.active_form(), &main);
    EXPECT_EQ(app.z_order(), (std::vector<Form*>{&second, &main}));
    EXPECT_TRUE(second.visible());
}

// As on the screen: a press onto a control of a form that is not active activates the form
// first, so the main form's handler runs before the control's. The program's own click does
// not activate anything.
TEST_F(Activation, APressIntoAnotherFormActivatesItBeforeTheControlHandlesIt) {
    toolkit::Button button{main, nullptr, {.name = "Button1"}};
    button.on_click = [&] { log.push_back("click"); };
    second.show();
    driver.click(button);
    driver.click(button); // already active
    EXPECT_EQ(log, (std::vector<std::string>{"activate", "click", "click"}));

    second.show();
    log.clear();
    Driver::click_by_program(button);
    EXPECT_EQ(log, std::vector<std::string>{"click"});
    EXPECT_EQ(app.active_form(), &second);
    EXPECT_EQ(driver.refused, 0);
}

TEST_F(Activation, GesturesIntoOurFormsAreRefusedWhileABoxIsOpenOrTheFormIsHidden) {
    toolkit::Button button{main, nullptr, {.name = "Button1"}};
    toolkit::Button hide{third, nullptr, {.name = "Button1"}};
    button.on_click = [&] { log.push_back("click"); };
    second.show();
    driver.while_next_error_box([&] {
        driver.click(button);
        driver.activate(main);
        driver.close(second);
    });
    app.dispatch([] { throw Error(sjis("x")); });
    EXPECT_EQ(driver.refused, 3);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(second.visible());
    EXPECT_EQ(app.active_form(), &second);

    driver.click(hide); // a hidden form takes no press
    EXPECT_EQ(driver.refused, 4);
    EXPECT_EQ(app.active_form(), &second);
}

TEST_F(Activation, AnErrorOfAUserActivationBecomesAnErrorBox) {
    main.on_activate = [] { throw Error(sjis("ﾀｲﾏｰを取得できません")); };
    second.show();
    EXPECT_NO_THROW(driver.activate(main));
    EXPECT_EQ(driver.error_texts_utf8(), std::vector<std::string>{"ﾀｲﾏｰを取得できません."});
    EXPECT_EQ(app.active_form(), &main);
}

TEST_F(Activation, ActivatingTheFormThatIsAlreadyActiveRunsNothing) {
    // The program coming back from another program, or a file dialog or error box closing,
    // hands the focus back to the form that had it.
    driver.activate(main);
    EXPECT_TRUE(log.empty());

    second.show();
    driver.activate(second);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(app.active_form(), &second);
}

TEST_F(Activation, ActivatingASecondaryFormRunsNoHandler) {
    second.show();
    third.show();
    int runs = 0;
    second.on_activate = [&] { ++runs; };
    driver.activate(second);
    EXPECT_EQ(app.active_form(), &second);
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(log.empty());
}

TEST_F(Activation, ClosingASecondaryFormOnlyHidesIt) {
    second.show();
    second.close();
    EXPECT_FALSE(second.visible());
    EXPECT_FALSE(app.terminated());
    EXPECT_EQ(log, std::vector<std::string>{"activate"}); // it was the active one

    third.show();
    main.on_activate = [] { throw Error(sjis("x")); };
    third.user_close();
    EXPECT_FALSE(third.visible());
    EXPECT_FALSE(app.terminated());
    EXPECT_EQ(driver.error_texts_utf8(), std::vector<std::string>{"x."});

    main.on_activate = {};
    second.show();
    second.close();
    second.show(); // shown again as it was
    EXPECT_TRUE(second.visible());
    EXPECT_FALSE(driver.quit_requested);
}

TEST_F(Activation, ClosingTheMainFormEndsTheProgramAndTheHelpViewer) {
    app.set_help_file("/start/soranika.HLP");
    main.close();
    EXPECT_TRUE(app.terminated());
    EXPECT_TRUE(driver.quit_requested);
    ASSERT_EQ(driver.help_calls.size(), 1u);
    EXPECT_EQ(driver.help_calls[0].file, "/start/soranika.HLP");
    EXPECT_EQ(driver.help_calls[0].command, toolkit::HelpCommand::Quit);
}

TEST_F(Activation, TheTitleBarCloseBoxOfTheMainFormEndsTheProgram) {
    app.set_help_file("/start/Soranika.hlp");
    second.show();
    main.user_close();
    EXPECT_TRUE(app.terminated());
    EXPECT_TRUE(driver.quit_requested);
    ASSERT_EQ(driver.help_calls.size(), 1u);
    EXPECT_EQ(driver.help_calls[0].command, toolkit::HelpCommand::Quit);
}

// Behind an error box or the file dialog no form of ours is active: showing brings a form to
// the front without activating it, hiding the form that was active activates no other, and
// when the box closes its owner is the active form again, without any handler.
TEST_F(Activation, BehindAModalBoxShowingAndHidingActivateNothing) {
    toolkit::OpenDialog dialog{main, "OpenDialog1"};
    const std::pair<const char*, std::function<void(std::function<void()>)>> boxes[] = {
        {"error box",
         [&](std::function<void()> meanwhile) {
             driver.while_next_error_box(std::move(meanwhile));
             app.dispatch([] { throw Error(sjis("x")); });
         }},
        {"file dialog",
         [&](std::function<void()> meanwhile) {
             driver.answer_dialog(std::nullopt, std::move(meanwhile));
             dialog.execute();
         }},
    };
    for (const auto& [what, open_box] : boxes) {
        SCOPED_TRACE(what);
        second.show();
        log.clear();
        std::vector<Form*> active_meanwhile;
        open_box([&] {
            active_meanwhile.push_back(app.active_form());
            second.hide();
            third.show();
            active_meanwhile.push_back(app.active_form());
        });
        EXPECT_EQ(active_meanwhile, (std::vector<Form*>{nullptr, nullptr}));
        EXPECT_TRUE(log.empty());
        EXPECT_TRUE(third.visible());
        EXPECT_EQ(app.z_order().back(), &third);
        EXPECT_EQ(app.active_form(), &second); // the owner, although hidden meanwhile

        // Coming back to the main form is a return from the form that was active.
        driver.activate(main);
        EXPECT_EQ(log, std::vector<std::string>{"activate"});
        third.hide();
    }
}

TEST_F(Activation, ZOrderFollowsShowsAndHides) {
    second.show();
    third.show();
    second.hide();
    EXPECT_EQ(app.z_order(), (std::vector<Form*>{&main, &third}));
    second.show();
    driver.activate(main);
    EXPECT_EQ(app.z_order(), (std::vector<Form*>{&third, &second, &main}));
    third.show();
    EXPECT_EQ(app.z_order(), (std::vector<Form*>{&second, &main, &third}));
    EXPECT_EQ(app.active_form(), &third);
    third.hide(); // the main form is in front of the other visible one
    EXPECT_EQ(app.active_form(), &main);
    EXPECT_EQ(app.z_order(), (std::vector<Form*>{&second, &main}));
}

} // namespace
} // namespace toolkit_test
