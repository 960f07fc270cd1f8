// Which form is active is the model's decision; the windows follow it, a real click or a
// real activation reports the user's choice once, and whatever Qt does on its own around a
// modal box or as an echo of the model's request changes nothing. Also the close box, the
// end of the event loop and the timers, which tick on inside modal boxes.
#include <QDialog>
#include <QMessageBox>

#include "qt_fixture.hpp"
#include "toolkit/error.hpp"

namespace toolkit_qt_test {
namespace {

const std::vector<std::string> kStarted{"Form1.Activate"};

void close_modal_box() {
    if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget())) box->done(0);
}

TEST_F(QtForms, StartActivatesTheMainFormOnce) {
    QTest::qWait(50);
    EXPECT_EQ(log, kStarted);
    EXPECT_TRUE(window(main)->isVisible());
    EXPECT_FALSE(settings.visible());
}

TEST_F(QtForms, ClickOntoTheMainFormActivatesItBeforeTheButtonHandlesTheClick) {
    main.Button1.on_click = [this] { log.push_back("Button1.Click"); };
    show_active(settings);
    ASSERT_EQ(app.active_form(), &settings);

    QTest::mouseClick(widget(main.Button1), Qt::LeftButton);
    QTest::qWait(50); // Qt's own activation of the window arrives meanwhile
    EXPECT_EQ(log, (std::vector<std::string>{"Form1.Activate", "Form1.Activate", "Button1.Click"}));
    EXPECT_EQ(app.active_form(), &main);

    // A further click into the active form activates nothing.
    QTest::mouseClick(widget(main.Button1), Qt::LeftButton);
    EXPECT_EQ(log.size(), 4u);
    EXPECT_EQ(log.back(), "Button1.Click");
}

TEST_F(QtForms, EchoesOfTheModelsOwnActivationsAreIgnored) {
    // Back and forth before Qt has delivered any of the activations it was asked for: what
    // Qt delivers afterwards changes nothing in the model.
    app.tracing = true;
    settings.show();
    viewer.show();
    settings.show();
    const auto shown = app.trace;
    QTest::qWait(50);
    EXPECT_EQ(app.trace, shown);
    EXPECT_EQ(app.active_form(), &settings);
    EXPECT_EQ(log, kStarted);

    // Hiding the active form makes the next one in line active; the main form's handler runs
    // inside the model's hide, and the window's activation that follows is only its echo.
    settings.hide();
    viewer.hide();
    const auto hidden = app.trace;
    QTest::qWait(50);
    EXPECT_EQ(app.trace, hidden);
    EXPECT_EQ(app.active_form(), &main);
    EXPECT_EQ(log, (std::vector<std::string>{"Form1.Activate", "Form1.Activate"}));
}

// Qt may deliver only the last of two quick activations the model asked for. The request whose
// echo never came must not swallow the child's next real activation of that window.
TEST_F(QtForms, AnEchoSettlesItsOwnRequestAndEveryOlderOne) {
    show_active(settings);
    settings.hide(); // the main form is next in line: asked for
    viewer.show();   // and the viewer at once
    ASSERT_EQ(log, (std::vector<std::string>{"Form1.Activate", "Form1.Activate"}));
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(window(viewer), &activate); // the only echo that arrives
    EXPECT_EQ(app.active_form(), &viewer);
    QApplication::sendEvent(window(main), &activate); // then the title bar or the keyboard
    EXPECT_EQ(app.active_form(), &main);
    EXPECT_EQ(log.size(), 3u);
}

TEST_F(QtForms, RealActivationOfAnInactiveFormIsTheUsersChoice) {
    show_active(settings);
    QTest::qWait(20);
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(window(main), &activate); // the window manager's title-bar click
    EXPECT_EQ(app.active_form(), &main);
    EXPECT_EQ(log.size(), 2u);
    QApplication::sendEvent(window(main), &activate); // already active: nothing
    QEvent deactivate(QEvent::WindowDeactivate);      // the program going to the background
    QApplication::sendEvent(window(main), &deactivate);
    EXPECT_EQ(app.active_form(), &main);
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(QtForms, ClosingAnErrorBoxActivatesNothing) {
    for (Form* active : {static_cast<Form*>(&main), static_cast<Form*>(&settings)}) {
        SCOPED_TRACE(active->name());
        show_active(*active);
        const auto before = log;
        while_modal(100, close_modal_box);
        app.dispatch([] { throw Error(sjis("テスト")); });
        QTest::qWait(100);
        EXPECT_EQ(app.active_form(), active);
        EXPECT_EQ(log, before);
    }
}

TEST_F(QtForms, TheErrorBoxShowsTheApplicationsTitleAndTheMessage) {
    QString title, message;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    while_modal(50, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        message = box->text();
        icon = box->icon();
        box->done(0);
    });
    app.dispatch([] { throw Error(sjis("ﾌｧｲﾙ a.txt は開けません")); });
    EXPECT_EQ(title, QString::fromUtf8("ソラニカ"));
    EXPECT_EQ(message, QString::fromUtf8("ﾌｧｲﾙ a.txt は開けません."));
    EXPECT_EQ(icon, QMessageBox::Critical);
}

TEST_F(QtForms, TimerTicksGoOnInsideAnErrorBox) {
    int ticks = 0;
    main.Timer1.on_timer = [&] { ++ticks; };
    main.Timer1.set_enabled(true);
    while_modal(2500, close_modal_box);
    app.dispatch([] { throw Error(sjis("テスト")); });
    EXPECT_EQ(ticks, 2);
    // Disabled, it delivers nothing more.
    main.Timer1.set_enabled(false);
    QTest::qWait(1200);
    EXPECT_EQ(ticks, 2);
}

TEST_F(QtForms, TitleBarCloseOfASecondaryFormOnlyHidesIt) {
    show_active(settings);
    EXPECT_FALSE(window(settings)->close()); // Qt's close is refused, the model hides
    EXPECT_FALSE(settings.visible());
    EXPECT_FALSE(window(settings)->isVisible());
    EXPECT_FALSE(app.terminated());
    EXPECT_EQ(app.active_form(), &main);
    settings.show();
    EXPECT_TRUE(window(settings)->isVisible());
}

TEST_F(QtForms, ClosingTheMainFormEndsTheEventLoop) {
    QTimer::singleShot(0, qApp, [this] { window(main)->close(); });
    QTimer::singleShot(5000, qApp, [] { QCoreApplication::exit(1); }); // a hang fails
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_TRUE(app.terminated());
}

TEST_F(QtForms, EndedBeforeTheEventLoopRunsItReturnsAtOnce) {
    main.close();
    ASSERT_TRUE(app.terminated());
    QTimer::singleShot(5000, qApp, [] { QCoreApplication::exit(1); });
    EXPECT_EQ(QApplication::exec(), 0);
}

} // namespace
} // namespace toolkit_qt_test
