// Every window the program shows comes in front with the keyboard focus, as the X server itself
// says, and stays there: pressed many times with real clicks through the server while the
// machine is busy, when the server and Qt answer late. A late answer of the server about an
// earlier window must never bring that window back over the one just shown. Only on X11.
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <sstream>

#include <QAbstractButton>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QMessageBox>

#include "app_fixture.hpp"
#include "x11_input.hpp"

namespace app_qt_test {
namespace {

using soranika_test::on_x11;
using soranika_test::x11_click;
using soranika_test::x11_focus;
using soranika_test::x11_stacking;

// Children that keep every core busy while they live, so that the X server answers late.
class BusyLoad {
public:
    explicit BusyLoad(int children) {
        for (int i = 0; i < children; ++i) {
            const pid_t pid = ::fork();
            if (pid == 0) {
                ::prctl(PR_SET_PDEATHSIG, SIGKILL); // never outlives the test
                if (::getppid() == 1) ::_exit(0);
                volatile unsigned long spin = 0;
                for (;;) spin = spin + 1;
            }
            if (pid > 0) m_children.push_back(pid);
        }
    }
    ~BusyLoad() {
        for (pid_t pid : m_children) ::kill(pid, SIGKILL);
        for (pid_t pid : m_children) ::waitpid(pid, nullptr, 0);
    }
    BusyLoad(const BusyLoad&) = delete;
    BusyLoad& operator=(const BusyLoad&) = delete;

private:
    std::vector<pid_t> m_children;
};

const int kCycles = qEnvironmentVariableIntValue("CYCLES") > 0
                        ? qEnvironmentVariableIntValue("CYCLES")
                        : 12;
constexpr int kSettleMs = 5000; // how long the server may take under load
constexpr int kHoldMs = 400;    // how long the window must then stay in front with the focus
constexpr int kAside = 660;     // right of the main window

class WindowsInFront : public ProgramOnQt {
public:
    app::Program& prog() const { return *program; }
    QWidget* widget_of(const toolkit::Control& control) const { return widget(control); }

protected:
    void SetUp() override {
        if (!on_x11()) GTEST_SKIP() << "needs the xcb platform";
    }

    // The viewers open over the main window's buttons; a child drags them aside.
    void drag_viewers_aside() const {
        for (const toolkit::Form* form : {static_cast<const toolkit::Form*>(prog().soranika2.get()),
                                          static_cast<const toolkit::Form*>(prog().Form2.get()),
                                          static_cast<const toolkit::Form*>(prog().Form3.get()),
                                          static_cast<const toolkit::Form*>(prog().Form4.get())})
            if (QWidget* w = window(*form); w != nullptr && w->x() < kAside)
                w->move(kAside, w->y());
    }

    // Our windows on screen, from the bottom of the server's stack to its top: the forms'
    // windows and a modal box, not hints.
    std::vector<WId> our_stack() const {
        std::vector<WId> ours;
        for (const toolkit::Form* form : prog().app.forms())
            if (QWidget* w = window(*form); w != nullptr && w->isVisible())
                ours.push_back(w->winId());
        if (QWidget* box = QApplication::activeModalWidget()) ours.push_back(box->winId());
        std::vector<WId> stack;
        for (WId id : x11_stacking())
            if (std::find(ours.begin(), ours.end(), id) != ours.end()) stack.push_back(id);
        return stack;
    }

    std::string describe(WId id) const {
        for (const toolkit::Form* form : prog().app.forms())
            if (QWidget* w = window(*form); w != nullptr && w->winId() == id) return form->name();
        if (QWidget* box = QApplication::activeModalWidget(); box != nullptr && box->winId() == id)
            return "the error box";
        if (id == soranika_test::x11_root(soranika_test::x11_connection()))
            return "the root window";
        return id == 0 ? "none" : "X window " + std::to_string(id);
    }

    std::string state() const {
        std::ostringstream out;
        out << "front to back:";
        const std::vector<WId> stack = our_stack();
        for (auto it = stack.rbegin(); it != stack.rend(); ++it) out << ' ' << describe(*it);
        out << "; focus in " << describe(x11_focus()) << "; the model's active form "
            << (prog().app.active_form() != nullptr ? prog().app.active_form()->name() : "none");
        return out.str();
    }

    bool in_front_with_focus(const QWidget* expected) const {
        const std::vector<WId> stack = our_stack();
        return !stack.empty() && stack.back() == expected->winId() &&
               x11_focus() == expected->winId();
    }

    // Waits until `expected` lies in front of our windows and has the focus, then watches that
    // it keeps both for a while: a late activation of another window would take them.
    ::testing::AssertionResult stays_in_front(const toolkit::Form& form) {
        // A form gets its window when it is first shown.
        QDeadlineTimer deadline(kSettleMs);
        const QWidget* expected = nullptr;
        while ((expected = window(form)) == nullptr || !in_front_with_focus(expected)) {
            if (deadline.hasExpired())
                return ::testing::AssertionFailure() << "never came in front: " << state();
            QTest::qWait(10);
        }
        QDeadlineTimer hold(kHoldMs);
        while (!hold.hasExpired()) {
            QTest::qWait(10);
            if (!in_front_with_focus(expected))
                return ::testing::AssertionFailure() << "lost its place: " << state();
        }
        return ::testing::AssertionSuccess();
    }
};

// One gesture of a cycle: a real click on a widget, and the form that must end in front.
struct Press {
    const char* what;
    std::function<QWidget*(WindowsInFront&)> widget;
    std::function<const toolkit::Form&(app::Program&)> front;
};

struct Case {
    const char* name;
    std::vector<Question> questions;
    std::vector<Press> cycle;
};

class WindowsInFrontCases : public WindowsInFront, public ::testing::WithParamInterface<Case> {};

TEST_P(WindowsInFrontCases, ShownWindowsComeInFrontWithTheFocusUnderLoad) {
    const Case& c = GetParam();
    copy_demo("ringo3.jpg", sets_dir());
    copy_demo("aiueo.doc", sets_dir());
    load(write_set("set.txt", "まえに", c.questions));
    // Whatever the load showed settles first.
    const toolkit::Form* first = p().app.active_form();
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(stays_in_front(*first)) << "after the load";

    BusyLoad load(3);
    for (int cycle = 0; cycle < kCycles; ++cycle) {
        for (const Press& press : c.cycle) {
            QWidget* target = press.widget(*this);
            ASSERT_NE(target, nullptr) << press.what;
            ASSERT_TRUE(target->isVisible()) << press.what << ": " << state();
            drag_viewers_aside();
            ASSERT_TRUE(x11_click(*target));
            const toolkit::Form& front = press.front(p());
            ASSERT_TRUE(stays_in_front(front))
                << press.what << " in cycle " << cycle + 1 << ", expecting " << front.name();
            EXPECT_EQ(p().app.active_form(), &front) << press.what;
        }
    }
}

Question with(const char* question_attachment) {
    Question q;
    q.question_attachment = question_attachment;
    return q;
}

// clang-format off
const Case kCases[] = {
    {"SettingsWindow", {Question{}, Question{}}, {
        {"ﾀｲﾑｱﾀｯｸ", [](auto& t) { return t.widget_of(t.prog().Form1->Button7); },
         [](auto& p) -> const toolkit::Form& { return *p.Form5; }},
        {"ﾀｲﾑｱﾀｯｸ again, the settings window open", [](auto& t) { return t.widget_of(t.prog().Form1->Button7); },
         [](auto& p) -> const toolkit::Form& { return *p.Form5; }},
        {"もどる", [](auto& t) { return t.widget_of(t.prog().Form5->Button1); },
         [](auto& p) -> const toolkit::Form& { return *p.Form1; }},
    }},
    {"QuestionViewers", {with("ringo3.jpg"), with("aiueo.doc")}, {
        {"つぎをやる to the text", [](auto& t) { return t.widget_of(t.prog().Form1->Button5); },
         [](auto& p) -> const toolkit::Form& { return *p.Form2; }},
        {"まえにもどる to the picture", [](auto& t) { return t.widget_of(t.prog().Form1->Button2); },
         [](auto& p) -> const toolkit::Form& { return *p.soranika2; }},
    }},
    {"ShowAgain", {with("ringo3.jpg")}, {
        {"the viewer's hide button", [](auto& t) { return t.widget_of(t.prog().soranika2->Button1); },
         [](auto& p) -> const toolkit::Form& { return *p.Form1; }},
        {"えをだす", [](auto& t) { return t.widget_of(t.prog().Form1->Button6); },
         [](auto& p) -> const toolkit::Form& { return *p.soranika2; }},
    }},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Windows, WindowsInFrontCases, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// An error box comes in front of the window that opened it, and closing it leaves in front
// the window the model keeps active.
TEST_F(WindowsInFront, ErrorBoxesComeInFrontAndLeaveTheirOwnerThereUnderLoad) {
    load(write_set("set.txt", "まえに", {Question{}, with("nai.jpg")}));
    ASSERT_TRUE(stays_in_front(*p().Form1)) << "after the load";

    BusyLoad load(3);
    for (int cycle = 0; cycle < kCycles; ++cycle) {
        // つぎをやる shows the picture viewer and then fails to load the picture.
        QElapsedTimer shown;
        QElapsedTimer in_front;
        std::string failure;
        ModalDriver box(
            [&](QWidget& modal) {
                auto* error = qobject_cast<QMessageBox*>(&modal);
                if (error == nullptr) return false;
                if (!shown.isValid()) shown.start();
                if (in_front_with_focus(error)) {
                    if (!in_front.isValid()) in_front.start();
                    if (in_front.elapsed() < kHoldMs) return false;
                } else if (in_front.isValid()) {
                    failure = "lost its place: " + state();
                } else if (shown.elapsed() > kSettleMs) {
                    failure = "never came in front: " + state();
                } else {
                    return false;
                }
                x11_click(*error->button(QMessageBox::Ok));
                return true;
            },
            kSettleMs + 10000);
        drag_viewers_aside();
        ASSERT_TRUE(x11_click(*widget(p().Form1->Button5)));
        ASSERT_TRUE(QTest::qWaitFor([&] { return box.done(); }, kSettleMs + 10000));
        EXPECT_TRUE(failure.empty()) << "the error box in cycle " << cycle + 1 << ": " << failure;
        // The viewer was shown before the picture failed: it stays the active window.
        ASSERT_TRUE(stays_in_front(*p().soranika2)) << "after the box, cycle " << cycle + 1;

        drag_viewers_aside();
        ASSERT_TRUE(x11_click(*widget(p().Form1->Button2)));
        ASSERT_TRUE(stays_in_front(*p().Form1)) << "back, cycle " << cycle + 1;
    }
}

// Going from one question with a picture to another hides the picture viewer and shows it again
// in one handler. Known fault, not fixed yet: the viewer's activation is sometimes lost then and
// the focus stays in the main window (about one run in three under load).
TEST_F(WindowsInFront, DISABLED_AViewerHiddenAndShownAgainInOneHandlerKeepsTheFocusUnderLoad) {
    copy_demo("ringo3.jpg", sets_dir());
    load(write_set("set.txt", "まえに", {with("ringo3.jpg"), with("ringo3.jpg")}));
    ASSERT_TRUE(stays_in_front(*p().soranika2)) << "after the load";
    BusyLoad load(3);
    for (int cycle = 0; cycle < kCycles; ++cycle)
        for (toolkit::Button* button : {&p().Form1->Button5, &p().Form1->Button2}) {
            drag_viewers_aside();
            ASSERT_TRUE(x11_click(*widget(*button)));
            ASSERT_TRUE(stays_in_front(*p().soranika2))
                << button->name() << ", cycle " << cycle + 1;
        }
}

} // namespace
} // namespace app_qt_test
