#pragma once
// The whole program on the Qt backend, as main() builds it, started in a temporary folder that
// holds the demo's media files. Tests drive the real widgets (mouse clicks, key presses, the
// real file dialog and error box) and read back what the widgets show.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <QApplication>
#include <QFileDialog>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include "app/program.hpp"
#include "state/main_window.hpp"
#include "state/settings_window.hpp"
#include "state/viewer_windows.hpp"
#include "toolkit/qt/platform.hpp"

// Readable failure messages.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

#include "question.hpp"

namespace app_qt_test {

inline QString Q(const char* utf8) {
    return QString::fromUtf8(utf8);
}

using soranika_test::Question;

// Runs a step on the modal box that is open, again and again until the step says it is done;
// a box still open at the deadline is closed, so that a test fails instead of hanging.
class ModalDriver {
public:
    using Step = std::function<bool(QWidget& box)>;
    explicit ModalDriver(Step step, int deadline_ms = 10000);
    ~ModalDriver();
    bool done() const { return m_done; }

private:
    Step m_step;
    bool m_done = false;
    std::unique_ptr<QObject> m_owner;
};

// Goes into a file's folder in the file dialog, puts the file's full name into the name box
// and accepts it as the open button would once the dialog has taken it in. Call step() at each poll
// until it says it has accepted.
class NameTyping {
public:
    explicit NameTyping(QString wanted) : m_wanted(std::move(wanted)) {}
    bool step(QFileDialog& box);

private:
    QString m_wanted;
    bool m_typed = false;
};

class ProgramOnQt : public ::testing::Test {
protected:
    ProgramOnQt();
    ~ProgramOnQt() override;

    app::Program& p() { return *program; }
    state::TForm1& f() { return *program->Form1; }

    QWidget* widget(const toolkit::Control& control) const { return platform->widget_of(control); }
    template <class W> W* widget_as(const toolkit::Control& control) const {
        auto* w = dynamic_cast<W*>(platform->widget_of(control));
        EXPECT_NE(w, nullptr) << control.name();
        return w;
    }
    QWidget* window(const toolkit::Form& form) const { return platform->window_of(form); }

    // A real click: the button's or check box's widget, or a press and release on a memo's
    // viewport.
    void click(const toolkit::Control& control);
    void click_memo(const toolkit::Memo& memo);

    // What the widgets show.
    QString text_of(const toolkit::Control& control) const; // edit, memo, button, check box
    QStringList memo_lines(const toolkit::Memo& memo) const;

    // Files beside the question sets (not the start folder).
    std::filesystem::path sets_dir() const { return m_root / "sets"; }
    std::filesystem::path start_dir() const { return m_root / "start"; }
    std::string write_file(const std::string& name, const std::string& bytes) const;
    std::string write_set(const std::string& name, const std::string& title_utf8,
                          const std::vector<Question>& questions) const;
    void copy_demo(const char* name, const std::filesystem::path& to) const;

    // Clicks "もんだいえらび" and types `path` into the real file dialog.
    void load(const std::string& path);

    // Processes events until `condition` holds or `ms` have passed; says which.
    static bool wait_until(const std::function<bool()>& condition, int ms);

    // The widget drawn into an image, and the demo's picture as Qt decodes it.
    static QImage grab(QWidget* widget);
    static QImage demo_picture(const char* name);
    // Saves the image next to the test program and returns where.
    static QString save_screenshot(const QImage& image, const char* name);

    std::unique_ptr<toolkit::qt::QtPlatform> platform;
    std::unique_ptr<app::Program> program;

private:
    std::filesystem::path m_root;
    std::filesystem::path m_previous_cwd;
};

// Pixels equal within the tolerance (JPEG decoders may round differently).
::testing::AssertionResult same_pixel(QRgb actual, QRgb expected, int tolerance = 0);

} // namespace app_qt_test
