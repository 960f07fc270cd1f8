// The main window as the program puts it on screen: its place, caption, every control's
// geometry, text and font, the answer box's colour, the mascot, and the quit button that ends
// the event loop.
#include <iostream>

#include <QFontInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTimer>

#include "app_fixture.hpp"

namespace app_qt_test {
namespace {

using MainWindow = ProgramOnQt;

// Looks at the program at rest, before any click. p() gives the whole program, f() its main form,
// and window() the Qt window behind a form.
TEST_F(MainWindow, ComesOnScreenAtItsPlaceWithItsCaption) {
    QWidget* main = window(f());
    // An assertion rather than an expectation, because every line below dereferences main.
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(main->windowTitle(), Q("ソラニカ Ver 2.03 ・・・メイン画面"));
    // The outer 626 x 458 at 3,2 without the Windows frame. With no window manager to add a
    // frame (Xvfb in CI) the client area starts where the outer rectangle did; the offscreen
    // platform draws a frame of its own around it.
    EXPECT_EQ(main->size(), QSize(618, 431));
    // frameGeometry() includes a frame if there is one, so this position holds on every platform,
    // while geometry() leaves the frame out.
    EXPECT_EQ(main->frameGeometry().topLeft(), QPoint(3, 2));
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        EXPECT_EQ(main->geometry(), QRect(3, 2, 618, 431));
    // The forms have different classes, so each pointer is cast to the common base to give the
    // list one element type. The program keeps ownership.
    for (const toolkit::Form* hidden : {static_cast<const toolkit::Form*>(p().soranika2.get()),
                                        static_cast<const toolkit::Form*>(p().Form2.get()),
                                        static_cast<const toolkit::Form*>(p().Form3.get()),
                                        static_cast<const toolkit::Form*>(p().Form4.get()),
                                        static_cast<const toolkit::Form*>(p().Form5.get())}) {
        const QWidget* w = window(*hidden);
        // A form without a Qt window counts as hidden too; the null test must come first to guard
        // the isVisible() call.
        EXPECT_TRUE(w == nullptr || !w->isVisible()) << hidden->name();
    }
    QTest::qWait(100); // the first paint
    // Nothing compares this picture, so a wrong look alone does not fail the test.
    const QString shot = save_screenshot(grab(main), "main_window.png");
    std::cout << "screenshot: " << shot.toStdString() << "\n";
}

// What one control must look like at start. The font fields are compared with the font Qt really
// uses, not with the one requested.
struct ControlCase {
    const char* name;
    QRect geometry; // within its parent
    // Null skips the text check, while "" demands an empty text: Image1 has null, Memo4 has "".
    const char* text;
    int pixels;
    bool bold;
};

TEST_F(MainWindow, EveryControlHasItsPlaceTextAndFont) {
    const state::TForm1& m = f();
    // Base pointers let controls of different classes share one table. They point into the form,
    // which outlives the loop.
    const std::vector<std::pair<const toolkit::Control*, ControlCase>> cases{
        {&m.Label1, {"Label1", {368, 16, 24, 12}, "問中", 12, false}},
        {&m.Label2, {"Label2", {456, 16, 24, 12}, "問目", 12, false}},
        {&m.Button1, {"Button1", {120, 384, 113, 41}, "せいかいを見る", 13, true}},
        {&m.Button2, {"Button2", {256, 392, 89, 25}, "まえにもどる", 12, false}},
        {&m.Button3, {"Button3", {464, 392, 89, 25}, "おしまい", 12, false}},
        {&m.Edit1, {"Edit1", {16, 8, 281, 20}, "ここに　もんだいめいが　でます。", 12, false}},
        {&m.panel1, {"panel1", {16, 192, 593, 185}, nullptr, 12, false}},
        {&m.Image1, {"Image1", {504, 16, 81, 81}, nullptr, 12, false}},
        {&m.Label4, {"Label4", {8, 32, 6, 12}, "1", 12, false}},
        {&m.Label5, {"Label5", {8, 88, 6, 12}, "2", 12, false}},
        {&m.Label6, {"Label6", {8, 136, 6, 12}, "3", 12, false}},
        {&m.Memo3,
         {"Memo3",
          {24, 8, 473, 57},
          "下の「３たくでやる」をクリックすると、ここに３たくもんだいがでます。",
          16,
          false}},
        {&m.Button6, {"Button6", {512, 104, 73, 33}, "", 12, false}},
        {&m.Memo4, {"Memo4", {24, 64, 473, 57}, "", 17, false}},
        {&m.Memo5, {"Memo5", {24, 120, 473, 57}, "", 17, false}},
        {&m.Button7, {"Button7", {512, 152, 75, 25}, "ﾀｲﾑｱﾀｯｸ", 12, false}},
        {&m.Edit2, {"Edit2", {312, 8, 49, 20}, "", 12, false}},
        {&m.Edit3, {"Edit3", {408, 8, 41, 20}, "", 12, false}},
        {&m.Button4, {"Button4", {496, 0, 97, 33}, "もんだいえらび", 12, false}},
        {&m.Memo1,
         {"Memo1",
          {16, 32, 593, 73},
          "ここに　もんだいが　でます。\nみぎ上の「もんだいえらび」ﾎﾞﾀﾝをおしてね。",
          16,
          false}},
        {&m.Memo2, {"Memo2", {16, 112, 593, 73}, "ここに、せいかいが　でます。", 16, false}},
        {&m.CheckBox1, {"CheckBox1", {16, 392, 97, 17}, "３たくでやる", 12, false}},
        {&m.Button5, {"Button5", {368, 392, 73, 25}, "つぎをやる", 12, false}},
        {&m.BitBtn1, {"BitBtn1", {568, 384, 41, 41}, nullptr, 12, false}},
    };
    for (const auto& [control, c] : cases) {
        // Names the control in every failure of this pass. The assertion below ends the whole
        // test, so controls after a missing one go unchecked.
        SCOPED_TRACE(c.name);
        QWidget* w = widget(*control);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->objectName(), QString::fromUtf8(c.name));
        // Qt reports a widget as visible only if its ancestors are too, so the controls on panel1
        // also prove the panel is showing.
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->geometry(), c.geometry);
        // The parent decides what the geometry is measured from. Memo3 at 24,8 lies on panel1 at
        // 16,192, which puts it at 40,200 in the window.
        const bool in_panel = control->parent() == &m.panel1;
        EXPECT_EQ(w->parentWidget(), in_panel ? widget(m.panel1) : window(m));
        if (c.text != nullptr) {
            // A control backed by a QLabel is read from the label itself; for anything else the
            // cast gives null and text_of() reads it.
            const auto* label = qobject_cast<QLabel*>(w);
            EXPECT_EQ(label != nullptr ? label->text() : text_of(*control), Q(c.text));
        }
        // QFontInfo describes the font found after matching, so a machine without IPAPGothic fails
        // here instead of passing on the requested name.
        const QFontInfo font(w->font());
        EXPECT_EQ(font.family(), QStringLiteral("IPAPGothic"));
        EXPECT_EQ(font.pixelSize(), c.pixels);
        EXPECT_EQ(font.bold(), c.bold);
    }
    // The media player and the folder list are never seen.
    for (const toolkit::Control* hidden :
         {static_cast<const toolkit::Control*>(&m.MediaPlayer1),
          static_cast<const toolkit::Control*>(&m.DirectoryListBox1)}) {
        const QWidget* w = widget(*hidden);
        EXPECT_TRUE(w == nullptr || !w->isVisible()) << hidden->name();
    }
}

TEST_F(MainWindow, AnswerBoxWritesInNavyAndTheMascotStandsInItsBox) {
    auto* memo2 = widget_as<QPlainTextEdit>(f().Memo2);
    ASSERT_NE(memo2, nullptr);
    // Naming the Active group reads that colour whatever state the window is in; the shorter call
    // below reads the palette's current group.
    EXPECT_EQ(memo2->palette().color(QPalette::Active, QPalette::Text), QColor(0, 0, 128));
    EXPECT_EQ(widget_as<QPlainTextEdit>(f().Memo1)->palette().color(QPalette::Text),
              QColor(0, 0, 0));

    const QImage shown = grab(widget(f().Image1));
    const QImage mascot = demo_picture("mascot.bmp");
    // The sizes come first because the sample points reach 80,80, the last valid pixel of an 81 x
    // 81 image.
    ASSERT_EQ(shown.size(), QSize(81, 81));
    ASSERT_EQ(mascot.size(), QSize(81, 81));
    // Opposite corners, the centre and three uneven points stand in for all 6561 pixels; a shifted
    // or mirrored picture is likely to differ at one of them.
    for (const QPoint at : {QPoint(0, 0), QPoint(40, 40), QPoint(80, 80), QPoint(20, 60),
                            QPoint(60, 15), QPoint(35, 70)}) {
        SCOPED_TRACE(testing::Message() << at.x() << "," << at.y());
        EXPECT_TRUE(same_pixel(shown.pixel(at), mascot.pixel(at)));
    }
}

TEST_F(MainWindow, QuitButtonEndsTheEventLoop) {
    // Both timers die with the test: a watchdog left pending would end a later test's loops.
    QObject owner;
    // Both timers are set before exec() blocks, and the click has to come from inside the loop,
    // since a quit request made before the loop runs has no effect.
    QTimer::singleShot(50, &owner, [this] { click(f().Button3); });
    QTimer::singleShot(5000, &owner, [] { QCoreApplication::exit(1); }); // a hang fails
    // The exit code tells who ended the loop: 0 for Button3, 1 for the watchdog after 5000 ms.
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_TRUE(p().app.terminated());
}

} // namespace
} // namespace app_qt_test
