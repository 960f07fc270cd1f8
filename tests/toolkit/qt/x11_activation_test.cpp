// Activation against a real X server, whose answers come in their own time: what Qt reports
// about the active window lags behind what the backend asked the server for, so these tests
// ask the server itself which window has the focus. Only on X11 (ctest runs them once more on the
// xcb platform under Xvfb); elsewhere they skip.
#include "qt_fixture.hpp"
#include "x11_focus.hpp"

namespace toolkit_qt_test {
namespace {

using soranika_test::x11_focus;

class X11Forms : public QtForms {
protected:
    void SetUp() override {
        if (!soranika_test::on_x11()) GTEST_SKIP() << "needs the xcb platform";
        QtForms::SetUp();
    }
};

// "もどる" pressed in a settings window that is not active: the press activates it, the click
// hides it again, and the main window is next in line. Qt still calls the main window active
// then, but the server has already moved the focus to the settings window and takes it away
// with that window: the main window must be asked for again, or no window keeps the focus.
TEST_F(X11Forms, AClickThatHidesItsInactiveFormLeavesTheFocusInTheMainWindow) {
    settings.Button1.on_click = [this] { settings.hide(); };
    show_active(settings);
    QTest::mouseClick(widget(main.Button1), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window(main)));
    ASSERT_EQ(x11_focus(), window(main)->winId());

    QTest::mousePress(widget(settings.Button1), Qt::LeftButton);
    ASSERT_EQ(x11_focus(), window(settings)->winId());
    QTest::mouseRelease(widget(settings.Button1), Qt::LeftButton);
    ASSERT_FALSE(window(settings)->isVisible());
    ASSERT_EQ(app.active_form(), &main);

    EXPECT_TRUE(QTest::qWaitFor([this] { return x11_focus() == window(main)->winId(); }))
        << "the focus is in window " << x11_focus();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window(main)));
    EXPECT_EQ(app.active_form(), &main); // what Qt reported meanwhile were only echoes
    EXPECT_EQ(log,
              (std::vector<std::string>{"Form1.Activate", "Form1.Activate", "Form1.Activate"}));
}

// One handler shows a hidden viewer and then the settings window, which is on screen already:
// the settings window ends active. Qt carries out the viewer's activation only once the server
// has put that window on screen, which can be after the settings window's; the model's choice
// must stand all the same.
TEST_F(X11Forms, TheLastOfTwoActivationsInOneHandlerKeepsTheFocus) {
    show_active(settings);
    QTest::mouseClick(widget(main.Button1), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window(main)));

    viewer.show();
    settings.show();
    ASSERT_EQ(app.active_form(), &settings);
    EXPECT_TRUE(QTest::qWaitFor([this] { return x11_focus() == window(settings)->winId(); }))
        << "the focus is in window " << x11_focus() << ", the viewer is "
        << window(viewer)->winId();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window(settings)));
    EXPECT_EQ(app.active_form(), &settings);
}

} // namespace
} // namespace toolkit_qt_test
