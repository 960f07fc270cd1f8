/*
 * Builds small forms from the model on a Qt platform that counts beeps, and gives tests the way
 * from a model object to its real window or widget. A test changes the model and reads the widget,
 * or sends mouse and key events to the widget and reads the model. The fixture starts the
 * application with the main form, while the other forms get their windows when a test first shows
 * them. Positions, font sizes, colours and limits in the layouts are the numbers the tests expect,
 * so a change here has to be followed there.
 */
#pragma once
// Real windows for the Qt backend's tests: a main form, a settings form and a coloured viewer
// form built from the model, on the offscreen platform (or whatever QT_QPA_PLATFORM says).
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include "toolkit/application.hpp"
#include "toolkit/controls.hpp"
#include "toolkit/form.hpp"
#include "toolkit/qt/platform.hpp"

namespace toolkit_qt_test {

using text::sjis;
using namespace toolkit;

// Counts the beeps instead of sounding them.
class CountingPlatform final : public qt::QtPlatform {
public:
    // Starts at 0 for each test, because the fixture builds a new platform every time, so tests
    // can compare plain totals.
    int beeps = 0;
    void beep() override { ++beeps; }
};

// Layouts take a font colour by pointer, so these need an address that outlives the forms. A
// control without one keeps the desktop's text colour.
inline const Color kNavy = colors::navy;
inline const Color kBlack = colors::black;

// The controls are members that register with the form through *this, so they are built after the
// Form base and in the order written. panel1 must stay above the controls that take its address as
// their parent; they are also destroyed before it.
class MainForm final : public Form {
public:
    // The bounds are those of the outer window. The tests take 8 off the width and 27 off the
    // height for the frame, which leaves a client area of 618 x 431.
    explicit MainForm(Application& app)
        : Form(app, {.name = "Form1", .caption = "ソラニカ テスト", .bounds = {3, 2, 626, 458}}) {}

    Button Button1{*this,
                   nullptr,
                   {.name = "Button1",
                    .bounds = {120, 384, 113, 41},
                    .text = "せいかいを見る",
                    .font_height = 13,
                    .bold = true,
                    .font_color = &kBlack,
                    .hand = true,
                    .tab = 0}};
    // No font height is given, and the font test expects such a control to come out at 12 pixels.
    Edit Edit1{*this,
               nullptr,
               {.name = "Edit1",
                .bounds = {16, 8, 281, 20},
                .text = "もんだいめい",
                .tab = 3,
                .read_only = true}};
    Panel panel1{*this, nullptr, {.name = "panel1", .bounds = {16, 192, 593, 185}, .tab = 4}};
    // Bounds count from the parent's corner: 504, 16 inside a panel at 16, 192 is 520, 208 in the
    // window, where the picture test looks for the first pixel.
    PictureBox Image1{*this, &panel1, {.name = "Image1", .bounds = {504, 16, 81, 81}}};
    Memo Memo3{*this,
               &panel1,
               {.name = "Memo3",
                .bounds = {24, 8, 473, 57},
                .text = "えらぶ",
                .font_height = 16,
                .font_color = &kBlack,
                .hand = true,
                .tab = 0,
                .read_only = true,
                .vertical_scroll = true}};
    Button Button6{*this, &panel1, {.name = "Button6", .bounds = {512, 104, 73, 33}, .tab = 1}};
    // The hint switch is on here but no text is set; the hint tests add it. Button6 has neither.
    Button Button7{*this,
                   &panel1,
                   {.name = "Button7",
                    .bounds = {512, 152, 75, 25},
                    .text = "ﾀｲﾑｱﾀｯｸ",
                    .tab = 4,
                    .show_hint = true}};
    Memo Memo2{*this,
               nullptr,
               {.name = "Memo2",
                .bounds = {16, 112, 593, 73},
                .text = "せいかい",
                .font_height = 16,
                .font_color = &kNavy,
                .tab = 9,
                .read_only = true,
                .vertical_scroll = true}};
    CheckBox CheckBox1{*this,
                       nullptr,
                       {.name = "CheckBox1",
                        .bounds = {16, 392, 97, 17},
                        .text = "３たくでやる",
                        .hand = true,
                        .tab = 10}};
    // It has bounds like the others, but its widget is expected to stay hidden.
    MediaPlayer MediaPlayer1{
        *this, nullptr, {.name = "MediaPlayer1", .bounds = {128, 144, 253, 20}, .tab = 12}};
    BitButton BitBtn1{*this,
                      nullptr,
                      {.name = "BitBtn1",
                       .bounds = {568, 384, 41, 41},
                       .text = "BitBtn1",
                       .tab = 13,
                       .show_hint = true}};
    Timer Timer1{*this, "Timer1", 1000, false};
};

class SettingsForm final : public Form {
public:
    explicit SettingsForm(Application& app)
        : Form(app, {.name = "Form5",
                     .caption = "ﾀｲﾑｱﾀｯｸせんたく",
                     .bounds = {306, 104, 282, 257},
                     .font_height = 15}) {}

    Label Label1{
        *this,
        nullptr,
        {.name = "Label1", .bounds = {16, 192, 42, 17}, .text = "１もん", .font_height = 17}};
    // The list holds the choices and the final 0 selects the first, so a click on the second is a
    // real change.
    RadioGroup RadioGroup1{*this,
                           nullptr,
                           {.name = "RadioGroup1",
                            .bounds = {32, 16, 209, 129},
                            .text = "タイムモードのけってい",
                            .font_height = 17,
                            .tab = 0},
                           {"ﾀｲﾑｱﾀｯｸをやらない", "ﾀｲﾑｱﾀｯｸをやる"},
                           0};
    // The last two numbers are the lowest and highest value, 1 and 900. The text "10" is what the
    // key tests start from.
    SpinEdit SpinEdit1{*this,
                       nullptr,
                       {.name = "SpinEdit1",
                        .bounds = {64, 184, 65, 31},
                        .text = "10",
                        .font_height = 20,
                        .tab = 1},
                       1,
                       900};
    Button Button1{*this,
                   nullptr,
                   {.name = "Button1", .bounds = {208, 168, 57, 49}, .text = "もどる", .tab = 2}};
};

class ViewerForm final : public Form {
public:
    explicit ViewerForm(Application& app)
        : Form(app, {.name = "Form2",
                     .caption = "ソラニカ(問題文章)",
                     .bounds = {344, 190, 394, 332},
                     .color = colors::olive}) {}

    Button Button1{
        *this, nullptr, {.name = "Button1", .bounds = {8, 8, 81, 25}, .text = "この面をかくす"}};
    // Leaves a margin to the window's edges, where the paint test reads the form's own colour.
    ListBox ListBox1{
        *this, nullptr, {.name = "ListBox1", .bounds = {8, 44, 370, 250}, .font_height = 15}};
};

// The three forms on a fresh backend; the main form is shown and active, as after start-up.
class QtForms : public ::testing::Test {
protected:
    // The order of these members matters: the application refers to the platform and the forms to
    // the application, so each is built after what it uses and destroyed before it.
    CountingPlatform platform;
    Application app{platform};
    MainForm main{app};
    SettingsForm settings{app};
    ViewerForm viewer{app};
    std::vector<std::string> log; // what the handlers did, in order

    void SetUp() override {
        app.set_title(sjis("ソラニカ"));
        // Set before start() so that the first activation is logged too.
        main.on_activate = [this] { log.push_back("Form1.Activate"); };
        app.start();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window(main)));
    }

    // Null for a form that has not been shown yet.
    QWidget* window(const Form& form) const { return platform.window_of(form); }
    QWidget* widget(const Control& control) const { return platform.widget_of(control); }
    // Null when the control's widget is of another class than W.
    template <class W> W* widget_as(const Control& control) const {
        return dynamic_cast<W*>(platform.widget_of(control));
    }

    // Shows a form through the model and waits until Qt has made it the active window.
    void show_active(Form& form) {
        form.show();
        // Activation is up to the window system and can come after show() returns. ASSERT leaves
        // the function it stands in, which must therefore return void.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window(form)));
    }

    // Runs `action` once the event loop is running modal (inside an exec()).
    static void while_modal(int after_ms, std::function<void()> action) {
        // Call this before the call that blocks, since the timer fires from the event loop inside
        // it. The action has to close the box, or that call does not return, and whatever it
        // captures by reference must live until then.
        QTimer::singleShot(after_ms, qApp, std::move(action));
    }
};

// A folder of its own for each test, removed afterwards.
class ScratchFolder {
public:
    ScratchFolder() {
        // There is a current test only while one runs, so build this inside a test. A second
        // folder in the same test would get the same name and empty the first.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_path = std::filesystem::temp_directory_path() /
                 (std::string("soranika-qt-") + info->name() + "-" + std::to_string(::getpid()));
        // Clears what an aborted run with the same process number may have left.
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path);
    }
    ~ScratchFolder() {
        std::error_code ignored;
        // The overload with an error code reports failure without throwing, as a destructor must
        // not throw.
        std::filesystem::remove_all(m_path, ignored);
    }
    std::string path(const std::string& name = {}) const {
        return name.empty() ? m_path.string() : (m_path / name).string();
    }
    std::string write(const std::string& name, const std::string& bytes) const {
        // The temporary stream closes at the end of this statement, so the bytes are in the file
        // before the path is returned. Binary mode keeps them unchanged.
        std::ofstream(path(name), std::ios::binary) << bytes;
        return path(name);
    }

private:
    std::filesystem::path m_path;
};

} // namespace toolkit_qt_test
