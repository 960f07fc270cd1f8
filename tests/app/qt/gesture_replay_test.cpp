// Gesture runs on the real windows: seeded sequences played through the Qt widgets, and after
// every gesture each widget compared with its model control. A difference is a fault of the peer.
#include <gtest/gtest.h>

#include <unistd.h>

#include <deque>
#include <filesystem>
#include <random>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTest>

#include "app/program.hpp"
#include "invariants.hpp"
#include "player.hpp"
#include "screen.hpp"
#include "scripted_boxes.hpp"
#include "state/main_window.hpp"
#include "toolkit/qt/convert.hpp"
#include "toolkit/qt/platform.hpp"
#include "toolkit/qt/spin_edit.hpp"
#include "toolkit/qt/widgets.hpp"
#include "world.hpp"
#include "x11_focus.hpp"

namespace {

namespace fs = std::filesystem;
using toolkit::qt::qstring;

// The real windows with the two modal boxes answered by script, so that a run never waits.
using ScriptedPlatform = gestures::ScriptedBoxes<toolkit::qt::QtPlatform>;

// Presses, keys and focus moves go to the widgets, where the backend's own routing activates
// their window first and reports to the model.
class QtScreen final : public gestures::Screen {
public:
    explicit QtScreen(ScriptedPlatform& platform) : m_platform(platform) {}
    void press(toolkit::Button& button) override { click(button); }
    void press(toolkit::CheckBox& box) override { click(box); }
    void press(toolkit::Memo& memo) override {
        auto* edit = qobject_cast<QPlainTextEdit*>(m_platform.widget_of(memo));
        ASSERT_NE(edit, nullptr);
        press_and_release(edit->viewport(), QPoint(12, 12));
    }
    void press_close_box(toolkit::Form& form) override { m_platform.window_of(form)->close(); }
    void activate(toolkit::Form& form) override {
        press_and_release(m_platform.window_of(form), QPoint(2, 2));
    }
    void select(toolkit::RadioGroup& group, int index) override {
        const auto radios = m_platform.widget_of(group)->findChildren<QRadioButton*>();
        if (index < radios.size()) press_and_release(radios[index], radios[index]->rect().center());
    }
    // The seconds box: keys into its line edit with the caret at the end, a paste over its
    // whole text, its arrow buttons, and the focus moved on to the window's button.
    void key(toolkit::SpinEdit& spin, char32_t key) override {
        QLineEdit* edit = focus_line(spin);
        if (key == 8)
            QTest::keyClick(edit, Qt::Key_Backspace);
        else if (key == '\r')
            QTest::keyClick(edit, Qt::Key_Return);
        else
            QTest::keyClick(edit, static_cast<char>(key));
    }
    void paste(toolkit::SpinEdit& spin, const text::Sjis& text) override {
        QLineEdit* edit = focus_line(spin);
        edit->selectAll();
        edit->insert(qstring(text));
    }
    void step(toolkit::SpinEdit& spin, int delta) override {
        auto* box = static_cast<toolkit::qt::SpinEditWidget*>(m_platform.widget_of(spin));
        QWidget* arrow = delta > 0 ? static_cast<QWidget*>(box->up_button()) : box->down_button();
        press_and_release(arrow, arrow->rect().center());
    }
    void leave(toolkit::SpinEdit& spin) override {
        focus_line(spin);
        for (toolkit::Control* other : spin.form().controls())
            if (other->kind() == toolkit::Kind::Button) {
                m_platform.widget_of(*other)->setFocus(Qt::TabFocusReason);
                return;
            }
    }
    void tick(toolkit::Timer& timer) override { timer.elapse(); }
    void answer_dialog(std::optional<std::string> path, std::function<void()> while_open) override {
        m_platform.dialogs.emplace_back(std::move(path), std::move(while_open));
    }
    void while_next_error_box(std::function<void()> action) override {
        m_platform.box_actions.push_back(std::move(action));
    }
    std::size_t error_boxes() const override { return m_platform.boxes.size(); }
    text::Sjis error_box_caption(std::size_t i) const override {
        return m_platform.boxes[i].caption;
    }
    text::Sjis error_box_text(std::size_t i) const override { return m_platform.boxes[i].text; }

private:
    // A press into the seconds box's window, then the focus in its line at the end of the text.
    QLineEdit* focus_line(toolkit::SpinEdit& spin) {
        activate(spin.form());
        auto* box = static_cast<toolkit::qt::SpinEditWidget*>(m_platform.widget_of(spin));
        QLineEdit* edit = box->line_edit();
        edit->setFocus(Qt::MouseFocusReason);
        edit->end(false);
        return edit;
    }
    void click(toolkit::Control& control) {
        QWidget* widget = m_platform.widget_of(control);
        ASSERT_NE(widget, nullptr) << control.name();
        press_and_release(widget, widget->rect().center());
    }
    // A hand's press and release are apart: the window system's answer to the activation that
    // the press asked for arrives in between.
    static void press_and_release(QWidget* widget, QPoint at) {
        const QPointer<QWidget> target(widget);
        QTest::mousePress(widget, Qt::LeftButton, {}, at);
        QTest::qWait(10);
        if (target != nullptr) QTest::mouseRelease(target, Qt::LeftButton, {}, at);
    }
    ScriptedPlatform& m_platform;
};

QString joined(const std::vector<text::Sjis>& lines) {
    QStringList rows;
    for (const auto& line : lines) rows << qstring(line);
    return rows.join(QLatin1Char('\n'));
}

bool shown_in_model(const toolkit::Control& control) {
    for (const toolkit::Control* c = &control; c != nullptr; c = c->parent())
        if (!c->visible()) return false;
    return control.kind() != toolkit::Kind::MediaPlayer &&
           control.kind() != toolkit::Kind::DirectoryListBox;
}

// What the widget shows of the control's own text, caption, lines, rows or choice.
void compare_content(const toolkit::Control& c, QWidget* w, std::vector<std::string>& out) {
    using toolkit::Kind;
    QString model, shown;
    switch (c.kind()) {
    case Kind::Label:
        model = qstring(static_cast<const toolkit::Label&>(c).caption());
        shown = qobject_cast<QLabel*>(w)->text();
        break;
    case Kind::Button:
    case Kind::BitButton:
        model = qstring(static_cast<const toolkit::Button&>(c).caption());
        shown = qobject_cast<QAbstractButton*>(w)->text();
        break;
    case Kind::CheckBox: {
        const auto& box = static_cast<const toolkit::CheckBox&>(c);
        model = qstring(box.caption()) + (box.checked() ? "[x]" : "[ ]");
        auto* q = qobject_cast<QCheckBox*>(w);
        shown = q->text() + (q->isChecked() ? "[x]" : "[ ]");
        break;
    }
    case Kind::Edit:
        model = qstring(static_cast<const toolkit::Edit&>(c).text());
        shown = qobject_cast<QLineEdit*>(w)->text();
        break;
    case Kind::Memo:
        model = joined(static_cast<const toolkit::Memo&>(c).lines());
        shown = qobject_cast<QPlainTextEdit*>(w)->toPlainText();
        break;
    case Kind::ListBox: {
        model = joined(static_cast<const toolkit::ListBox&>(c).items());
        auto* list = qobject_cast<QListWidget*>(w);
        QStringList rows;
        for (int i = 0; i < list->count(); ++i) rows << list->item(i)->text();
        shown = rows.join(QLatin1Char('\n'));
        break;
    }
    case Kind::PictureBox: {
        // The picture itself, pixel for pixel, where a text would not tell two apart.
        const auto& picture = static_cast<const toolkit::PictureBox&>(c).picture();
        const QImage expected = picture ? toolkit::qt::qimage(*picture) : QImage();
        const QImage& drawn = static_cast<toolkit::qt::PictureWidget*>(w)->image();
        if (drawn != expected)
            out.push_back(c.name() + ": picture " + std::to_string(drawn.width()) + "x" +
                          std::to_string(drawn.height()) + " instead of " +
                          std::to_string(expected.width()) + "x" +
                          std::to_string(expected.height()));
        return;
    }
    case Kind::SpinEdit:
        model = qstring(static_cast<const toolkit::SpinEdit&>(c).text());
        shown = static_cast<toolkit::qt::SpinEditWidget*>(w)->line_edit()->text();
        break;
    case Kind::RadioGroup: {
        model = QString::number(static_cast<const toolkit::RadioGroup&>(c).item_index());
        const auto radios = w->findChildren<QRadioButton*>();
        shown = "-1";
        for (int i = 0; i < radios.size(); ++i)
            if (radios[i]->isChecked()) shown = QString::number(i);
        break;
    }
    default:
        return;
    }
    if (model != shown)
        out.push_back(c.name() + ": model '" + model.toStdString() + "', widget '" +
                      shown.toStdString() + "'");
}

// Every difference between the windows and the model, one line each.
std::vector<std::string> differences(const app::Program& p, const ScriptedPlatform& platform) {
    std::vector<std::string> out;
    for (const toolkit::Form* form : p.app.forms()) {
        QWidget* window = platform.window_of(*form);
        const bool on_screen = window != nullptr && window->isVisible();
        if (on_screen != form->visible())
            out.push_back(form->name() + ": on screen " + std::to_string(on_screen));
        if (!on_screen || !form->visible()) continue;
        if (window->windowTitle() != qstring(form->caption()))
            out.push_back(form->name() + ": title");
        for (const toolkit::Control* c : form->controls()) {
            QWidget* w = platform.widget_of(*c);
            if (w == nullptr) {
                out.push_back(c->name() + ": no widget");
                continue;
            }
            const std::string name = form->name() + "." + c->name();
            if (w->isVisibleTo(window) != shown_in_model(*c)) out.push_back(name + ": visibility");
            if (!shown_in_model(*c)) continue;
            if (w->isEnabled() != c->enabled()) out.push_back(name + ": enabled");
            const toolkit::Rect& r = c->bounds();
            if (w->geometry() != QRect(r.left, r.top, r.width, r.height))
                out.push_back(name + ": geometry");
            if (w->font() != toolkit::qt::qfont(c->font())) out.push_back(name + ": font");
            const toolkit::Color& color = c->font().color;
            if (!color.system_window_text &&
                w->palette().color(QPalette::Active, QPalette::Text) != toolkit::qt::qcolor(color))
                out.push_back(name + ": colour");
            compare_content(*c, w, out);
        }
    }
    return out;
}

// The window of the model's active form must become the active one, in Qt and, on X11, in the
// server, which may already have moved the focus where Qt has not looked yet. Both answer late
// under load, so this waits a bounded time for them to settle; an activation that was lost
// never settles. Behind a modal box no form of ours is active.
std::string active_window_difference(const app::Program& p, const ScriptedPlatform& platform) {
    const toolkit::Form* active = p.app.active_form();
    QWidget* expected = active != nullptr ? platform.window_of(*active) : nullptr;
    if (expected == nullptr) return {};
    const auto settled = [&] {
        return QApplication::activeWindow() == expected &&
               (!soranika_test::on_x11() || soranika_test::x11_focus() == expected->winId());
    };
    if (QTest::qWaitFor(settled, 3000)) return {};
    const QWidget* shown = QApplication::activeWindow();
    return "active window is " + (shown != nullptr ? shown->objectName().toStdString() : "none") +
           " with the focus in X window " + std::to_string(soranika_test::x11_focus()) + ", not " +
           active->name();
}

class GestureReplay : public ::testing::TestWithParam<unsigned> {};

TEST_P(GestureReplay, WidgetsFollowTheModelAfterEveryGesture) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::mt19937 random(GetParam());
    std::vector<std::uint8_t> bytes(700);
    for (auto& byte : bytes) byte = static_cast<std::uint8_t>(random());
    gestures::Bytes source(bytes.data(), bytes.size());
    const fs::path home = fs::current_path();
    gestures::World world(
        fs::temp_directory_path() / ("soranika-replay-" + std::to_string(::getpid())), source);
    fs::current_path(world.start_folder());
    {
        ScriptedPlatform platform;
        app::Program program(platform);
        program.app.start();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(platform.window_of(*program.Form1), 5000));
        QtScreen screen(platform);
        gestures::Checker checker(program, screen,
                                  [](const std::string& rule, const std::string& detail) {
                                      ADD_FAILURE() << "rule " << rule << ": " << detail;
                                  });
        gestures::Player player(program, screen, world, checker);
        int played = 0;
        bool activation_lost = false;
        player.after_each = [&] {
            ++played;
            QApplication::processEvents();
            if (program.app.terminated()) return;
            for (const std::string& difference : differences(program, platform))
                ADD_FAILURE() << "after gesture " << played << " (" << player.log().back()
                              << "): " << difference;
            // A lost activation stays lost: one report, not a wait after every later gesture.
            if (activation_lost) return;
            const std::string active = active_window_difference(program, platform);
            activation_lost = !active.empty();
            if (activation_lost)
                ADD_FAILURE() << "after gesture " << played << " (" << player.log().back()
                              << "): " << active;
        };
        player.may_end = false;
        player.play(source, 80);
        // The main window's close box ends every run, as it ends the program.
        screen.press_close_box(*program.Form1);
        EXPECT_TRUE(program.app.terminated());
        if (testing::Test::HasFailure()) {
            std::string trail;
            for (const auto& name : player.log()) trail += name + ", ";
            ADD_FAILURE() << "seed " << GetParam() << " gestures: " << trail;
        }
    }
    fs::current_path(home);
}

// A few hundred gestures in all, a different program for each seed.
INSTANTIATE_TEST_SUITE_P(Seeds, GestureReplay, ::testing::Values(1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u));

} // namespace
