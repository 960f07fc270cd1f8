// Start-up, the main window's start state, quit, help and the sound player, on the headless
// driver.
#include <filesystem>
#include <functional>

#include "files/paths.hpp"
#include "program_fixture.hpp"

namespace soranika_test {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

class StartupTest : public ProgramTest {};

// The reader is a function because some controls are read by caption() and others by text(); one
// loop can then check both sorts, and the control's name labels a failure.
struct TextCase {
    const char* control;
    std::function<text::Sjis(state::TForm1&)> actual;
    const char* expected;
};

TEST_F(StartupTest, MainWindowShowsItsStartTexts) {
    start();
    ASSERT_TRUE(errors().empty()) << errors().front();
    const TextCase cases[] = {
        {"Form1", [](state::TForm1& f) { return f.caption(); },
         "ソラニカ Ver 2.03 ・・・メイン画面"},
        {"Label1", [](state::TForm1& f) { return f.Label1.caption(); }, "問中"},
        {"Label2", [](state::TForm1& f) { return f.Label2.caption(); }, "問目"},
        {"Button1", [](state::TForm1& f) { return f.Button1.caption(); }, "せいかいを見る"},
        {"Button2", [](state::TForm1& f) { return f.Button2.caption(); }, "まえにもどる"},
        {"Button3", [](state::TForm1& f) { return f.Button3.caption(); }, "おしまい"},
        {"Button4", [](state::TForm1& f) { return f.Button4.caption(); }, "もんだいえらび"},
        {"Button5", [](state::TForm1& f) { return f.Button5.caption(); }, "つぎをやる"},
        {"Button6", [](state::TForm1& f) { return f.Button6.caption(); }, ""},
        {"Button7", [](state::TForm1& f) { return f.Button7.caption(); }, "ﾀｲﾑｱﾀｯｸ"},
        {"Label4", [](state::TForm1& f) { return f.Label4.caption(); }, "1"},
        {"Label5", [](state::TForm1& f) { return f.Label5.caption(); }, "2"},
        {"Label6", [](state::TForm1& f) { return f.Label6.caption(); }, "3"},
        {"CheckBox1", [](state::TForm1& f) { return f.CheckBox1.caption(); }, "３たくでやる"},
        {"Edit1", [](state::TForm1& f) { return f.Edit1.text(); },
         "ここに　もんだいめいが　でます。"},
        {"Edit2", [](state::TForm1& f) { return f.Edit2.text(); }, ""},
        {"Edit3", [](state::TForm1& f) { return f.Edit3.text(); }, ""},
        {"Memo2", [](state::TForm1& f) { return f.Memo2.text(); }, "ここに、せいかいが　でます。"},
        {"Memo3", [](state::TForm1& f) { return f.Memo3.text(); },
         "下の「３たくでやる」をクリックすると、ここに３たくもんだいがでます。"},
        {"Memo4", [](state::TForm1& f) { return f.Memo4.text(); }, ""},
        {"Memo5", [](state::TForm1& f) { return f.Memo5.text(); }, ""},
    };
    for (const TextCase& c : cases) EXPECT_EQ(U(c.actual(f())), c.expected) << c.control;
    // Memo1 stays out of the table because its start text is two lines, and comparing it line by
    // line avoids pinning the line break between them.
    EXPECT_THAT(lines(f().Memo1), ElementsAre("ここに　もんだいが　でます。",
                                              "みぎ上の「もんだいえらび」ﾎﾞﾀﾝをおしてね。"));
    EXPECT_FALSE(f().CheckBox1.checked());
    EXPECT_EQ(f().Memo2.font().color, toolkit::colors::navy);
}

TEST_F(StartupTest, StartValuesOfTheProgramWideState) {
    start();
    EXPECT_EQ(p().quiz.QuestionCount, 0);
    EXPECT_FALSE(p().quiz.QuizLoaded);
    EXPECT_TRUE(p().quiz.QuizTitle.empty());
    EXPECT_TRUE(p().quiz.QuizFilePath.empty());
    EXPECT_TRUE(p().quiz.QuizFolder.empty());
    // The first, a middle and the last of these rows stand as samples for the table; the rows
    // between them are not checked.
    for (int row : {1, 100, 200})
        for (const auto& cell : p().quiz.QuestionTable.row(row)) EXPECT_TRUE(cell.empty());
    EXPECT_EQ(p().run.CurrentNo, 0);
    EXPECT_EQ(p().run.CorrectChoice, 0);
    EXPECT_FALSE(p().run.ThreeChoiceMode);
    EXPECT_TRUE(p().run.AllCorrect);
    EXPECT_EQ(p().run.Phase, state::RunPhase::Asking);
    EXPECT_FALSE(p().viewers.QuestionImageOpen || p().viewers.QuestionTextOpen ||
                 p().viewers.AnswerImageOpen || p().viewers.AnswerTextOpen);
    EXPECT_FALSE(p().countdown.TimeAttackOn);
    EXPECT_EQ(p().countdown.SecondsPerQuestion, 10);
    // The seconds left start equal to the seconds per question, so a countdown begins from a full
    // 10.
    EXPECT_EQ(p().countdown.SecondsLeft, 10);
    EXPECT_EQ(U(p().countdown.TimeAttackCaption), "ﾀｲﾑｱﾀｯｸ");
    EXPECT_TRUE(p().countdown.CountdownHeld);
    // A normal start ends with the timer off. The tests with a missing mascot show that it is
    // still running when the creation handler fails, until the main window is activated.
    EXPECT_FALSE(f().Timer1.enabled());
    // The folder carries its trailing separator, so file names are appended to it directly, as in
    // StartFolder + "mascot.bmp".
    EXPECT_EQ(p().StartFolder, files::current_folder() + "/");
    EXPECT_EQ(fs::path(p().StartFolder), fs::path(start_dir().string() + "/"));
    EXPECT_NE(f().Image1.picture(), nullptr);
    EXPECT_EQ(U(p().app.title()), "ソラニカ");
}

TEST_F(StartupTest, HintsAreOnAquaAfter100msForHelpAndTimeAttackOnly) {
    start();
    EXPECT_TRUE(p().app.hints().enabled);
    EXPECT_EQ(p().app.hints().color, toolkit::colors::aqua);
    EXPECT_EQ(p().app.hints().pause_ms, 100);
    EXPECT_EQ(U(f().Button6.hint()), "かくした絵や文をもういちどだす");
    EXPECT_EQ(U(f().BitBtn1.hint()), "ヘルプをだす");
    EXPECT_EQ(U(f().Button7.hint()), "タイムアタックをやる／やらない");
    std::vector<std::string> showing;
    for (const toolkit::Control* control : f().controls())
        if (control->hint_shown()) showing.push_back(control->name());
    // Having a hint text and showing it are separate settings: Button6 has a text too but is
    // missing here. ElementsAre also fixes the order in which controls() lists the two.
    EXPECT_THAT(showing, ElementsAre("Button7", "BitBtn1"));
}

TEST_F(StartupTest, WindowsAreCreatedInOrderAndOnlyTheMainOneShows) {
    start();
    std::vector<std::string> names;
    for (const toolkit::Form* form : p().app.forms()) {
        names.push_back(form->name());
        // Comparing visible() with "is this Form1" checks both sides at once: Form1 must be
        // visible and the other forms hidden.
        EXPECT_EQ(form->visible(), form == p().Form1.get()) << form->name();
    }
    EXPECT_THAT(names, ElementsAre("Form1", "soranika2", "Form2", "Form3", "Form4", "Form5"));
    EXPECT_EQ(p().app.main_form(), p().Form1.get());
    EXPECT_EQ(p().app.active_form(), p().Form1.get());
}

TEST_F(StartupTest, MissingMascotShowsOneBoxWhileTheTimerCountsDownBehindIt) {
    fs::remove(start_dir() / "mascot.bmp");
    std::vector<std::string> captions;
    // Starts as true so that the later EXPECT_FALSE also fails if the action never runs.
    bool main_window_visible_during_box = true;
    // The box shows while the program object is still being built: reach the main window
    // through its timer.
    driver.while_next_error_box([&] {
        auto& form1 = dynamic_cast<state::TForm1&>(driver.timers().front()->form());
        main_window_visible_during_box = form1.visible();
        // The count starts at 10 and the caption is read after each tick, which gives 9 down to 0.
        // The three extra ticks below add one more entry, a second "0", making eleven in all.
        for (int i = 0; i < 10; ++i) {
            driver.tick_all();
            captions.push_back(U(form1.Button7.caption()));
        }
        // The run-out stopped the timer: a further tick changes nothing.
        driver.tick_all(3);
        captions.push_back(U(form1.Button7.caption()));
    });
    create();
    const std::string mascot = files::display_path(p().StartFolder + "mascot.bmp");
    EXPECT_THAT(errors(), ElementsAre("ﾌｧｲﾙ " + mascot + " は開けません."));
    EXPECT_FALSE(main_window_visible_during_box);
    EXPECT_THAT(captions, ElementsAre("9", "8", "7", "6", "5", "4", "3", "2", "1", "0", "0"));
    EXPECT_FALSE(f().Timer1.enabled());
    // The run-out has put the count back to 10 although the caption still reads "0", so the
    // caption and SecondsLeft differ here until the window is activated.
    EXPECT_EQ(p().countdown.SecondsLeft, 10);

    // What came before the failing step is in place; what comes after it is not.
    EXPECT_EQ(p().StartFolder, files::current_folder() + "/");
    // These checks pin the order of steps in the creation handler: the start folder and Memo3's
    // text are set before the mascot is loaded, the hints and their colour after it. Moving a step
    // across the load changes what survives a failure.
    EXPECT_EQ(U(f().Memo3.text()),
              "下の「３たくでやる」をクリックすると、ここに３たくもんだいがでます。");
    EXPECT_EQ(f().Image1.picture(), nullptr);
    EXPECT_TRUE(f().Button6.hint().empty());
    EXPECT_TRUE(f().BitBtn1.hint().empty());
    EXPECT_TRUE(f().Button7.hint().empty());
    EXPECT_NE(p().app.hints().color, toolkit::colors::aqua);
    for (const toolkit::Control* control : f().controls())
        EXPECT_FALSE(control->hint_shown()) << control->name();

    // Activating the main window restores the time attack caption, and the error count stays at
    // one because the failed load is not tried again.
    p().app.start();
    EXPECT_EQ(errors().size(), 1u);
    EXPECT_TRUE(f().visible());
    EXPECT_EQ(U(f().Button7.caption()), "ﾀｲﾑｱﾀｯｸ");
    EXPECT_FALSE(f().Timer1.enabled());
    EXPECT_EQ(U(f().Edit1.text()), "ここに　もんだいめいが　でます。");
}

TEST_F(StartupTest, MissingMascotLeavesTheTimerRunningUntilTheWindowActivates) {
    fs::remove(start_dir() / "mascot.bmp");
    create();
    // No ticks ran behind the box this time, so the timer is still on after the failed creation.
    // Two ticks take the count from 10 to 8, and the activation in start() then stops it and
    // restores the caption.
    EXPECT_TRUE(f().Timer1.enabled());
    driver.tick_all(2);
    EXPECT_EQ(U(f().Button7.caption()), "8");
    p().app.start();
    EXPECT_FALSE(f().Timer1.enabled());
    EXPECT_EQ(U(f().Button7.caption()), "ﾀｲﾑｱﾀｯｸ");
}

TEST_F(StartupTest, StartFolderThatNoLongerExistsIsReportedAndStartUpGoesOn) {
    const fs::path gone = start_dir() / "gone";
    fs::create_directories(gone);
    // The order matters: the process must already be inside the folder when it is removed, so that
    // asking for the current folder fails.
    fs::current_path(gone);
    fs::remove(gone);
    create();
    EXPECT_THAT(errors(), ElementsAre("ﾌｫﾙﾀﾞ " + gone.string() + " は開けません."));
    // The failure comes before StartFolder is assigned, so it stays empty. It does not stop the
    // remaining windows from being created, hence the six forms.
    EXPECT_TRUE(p().StartFolder.empty());
    ASSERT_EQ(p().app.forms().size(), 6u);
    EXPECT_TRUE(f().Timer1.enabled()); // as after any failure of the creation handler
    p().app.start();
    EXPECT_TRUE(f().visible());
    EXPECT_FALSE(f().Timer1.enabled());
    EXPECT_EQ(U(f().Memo2.text()), "ここに、せいかいが　でます。");
    EXPECT_EQ(errors().size(), 1u);
}

TEST_F(StartupTest, StartFolderAtTheRootDoublesItsSeparator) {
    fs::current_path("/");
    start();
    // The separator is appended without looking at what the folder ends with, so "/" becomes "//".
    // The doubled path then turns up in both the mascot's message and the help file's name.
    EXPECT_EQ(p().StartFolder, "//");
    // No media files there: the mascot's message names the doubled path.
    EXPECT_THAT(errors(), ElementsAre("ﾌｧｲﾙ //mascot.bmp は開けません."));
    driver.click(f().BitBtn1);
    ASSERT_EQ(driver.help_calls.size(), 1u);
    EXPECT_EQ(driver.help_calls[0].file, "//soranika.HLP");
}

TEST_F(StartupTest, SettingsWindowScalesItsClientAreaToTheScreen) {
    struct Case {
        int ppi;
        int client_width, client_height;
    };
    // The second size is the first scaled by 120/96 = 1.25 and rounded: 219 becomes 273.75 and so
    // 274, and 184 becomes exactly 230.
    for (const Case c : {Case{96, 219, 184}, Case{120, 274, 230}}) {
        SCOPED_TRACE(c.ppi);
        driver.ppi = c.ppi;
        // The resolution is set before this call because the window is already scaled when
        // creation ends; start() is not needed.
        create();
        const toolkit::Rect& outer = p().Form5->bounds();
        // bounds() is the outer size, so a frame on both sides is taken off, and from the height
        // the caption bar as well.
        EXPECT_EQ(outer.width - 2 * toolkit::kFrameWidth, c.client_width);
        EXPECT_EQ(outer.height - 2 * toolkit::kFrameWidth - toolkit::kCaptionHeight,
                  c.client_height);
        // Frees this round's program before the next one is created at another resolution.
        program.reset();
    }
}

TEST_F(StartupTest, QuitButtonEndsTheProgramAndAsksHelpToQuit) {
    start();
    driver.click(f().Button3);
    EXPECT_TRUE(p().app.terminated());
    EXPECT_TRUE(driver.quit_requested);
    ASSERT_EQ(driver.help_calls.size(), 1u);
    // Help has not been opened in this run, so the quit call names the plain initial file. Once
    // the help button has been used, the call names the start folder's file instead, as the next
    // test shows at its end.
    EXPECT_EQ(driver.help_calls[0].file, "Soranika.hlp");
    EXPECT_EQ(driver.help_calls[0].command, toolkit::HelpCommand::Quit);
    EXPECT_TRUE(errors().empty());
}

TEST_F(StartupTest, HelpButtonShowsTheContentsOfTheStartFoldersHelpFileEachTime) {
    start();
    driver.click(f().BitBtn1);
    driver.click(f().BitBtn1);
    ASSERT_EQ(driver.help_calls.size(), 2u);
    for (const auto& call : driver.help_calls) {
        EXPECT_EQ(call.file, p().StartFolder + "soranika.HLP");
        EXPECT_EQ(call.command, toolkit::HelpCommand::Contents);
    }
    // The help button leaves its full path in the application, and the quit call further down
    // reuses it.
    EXPECT_EQ(p().app.help_file(), p().StartFolder + "soranika.HLP");
    // The help file's name is not checked: the viewer reports a missing file itself.
    EXPECT_TRUE(errors().empty());

    driver.click(f().Button3);
    ASSERT_EQ(driver.help_calls.size(), 3u);
    EXPECT_EQ(driver.help_calls[2].file, p().StartFolder + "soranika.HLP");
    EXPECT_EQ(driver.help_calls[2].command, toolkit::HelpCommand::Quit);
}

TEST_F(StartupTest, MissingSoundFailsItsPlayNamingTheFile) {
    start();
    load(write_numbered_set("set.txt", 2));
    driver.click(f().CheckBox1);
    ASSERT_TRUE(errors().empty()) << errors().front();
    // The sound is removed only after the set is loaded and three-choice mode is on, so the single
    // error expected below can come only from the click on the right choice.
    fs::remove(start_dir() / "maru1.wav");
    driver.click(f().Memo3); // the right choice
    ASSERT_EQ(errors().size(), 1u);
    // Only the path is matched, which leaves the rest of the message's wording open.
    EXPECT_THAT(errors()[0], HasSubstr(files::display_path(p().StartFolder + "maru1.wav")));
    // The picture before the sound was shown; what follows the sound was not done.
    EXPECT_EQ(p().run.CurrentNo, 2);
    // The answer and the praise are written before the sound plays, while the change of phase and
    // of Button1's caption comes after it. The failed play therefore leaves the question open with
    // its answer already on view.
    EXPECT_EQ(p().run.Phase, state::RunPhase::Asking);
    EXPECT_THAT(lines(f().Memo2), ElementsAre("こたえ1", "せいかいです！！"));
    EXPECT_EQ(U(f().Button1.caption()), "せいかいを見る");
}

TEST_F(StartupTest, PlaySoundOfAnExistingFileRaisesNothing) {
    start();
    p().app.dispatch([&] { state::PlaySound(p(), "chime.wav"); });
    EXPECT_TRUE(errors().empty());
    EXPECT_FALSE(f().MediaPlayer1.visible());
    // The bare name passed in is completed with the start folder before it reaches the player.
    EXPECT_EQ(f().MediaPlayer1.file_name(), p().StartFolder + "chime.wav");
}

} // namespace
} // namespace soranika_test
