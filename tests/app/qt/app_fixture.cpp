/*
 * Builds the program in a fresh temporary folder, drives its widgets with simulated input and
 * takes everything down again. A modal box blocks the call that opened it, so its handling must be
 * set up beforehand: a polling timer, running in the box's own event loop, calls a step until that
 * step reports success. Loading a question set joins these parts: the poll is installed, the
 * button is clicked, and the click returns only once the file dialog has closed.
 */
#include "app_fixture.hpp"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <random>

#include <QAbstractButton>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QTimer>

#include "text/sjis.hpp"

namespace app_qt_test {

namespace fs = std::filesystem;

ModalDriver::ModalDriver(Step step, int deadline_ms)
    : m_step(std::move(step)), m_owner(std::make_unique<QObject>()) {
    // Both timers hang on m_owner, so they die with this object and their captured `this` cannot
    // be used afterwards.
    auto* poll = new QTimer(m_owner.get());
    QObject::connect(poll, &QTimer::timeout, m_owner.get(), [this, poll] {
        QWidget* box = QApplication::activeModalWidget();
        if (box == nullptr || m_done) return;
        if (m_step(*box)) {
            m_done = true;
            poll->stop();
        }
    });
    poll->start(30);
    QTimer::singleShot(deadline_ms, m_owner.get(), [this, poll] {
        poll->stop();
        // Also a box that the step thought it had closed.
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // Quiet only if the step finished and no dialog is left open. A box that never appeared is
        // therefore a failure too.
        if (m_done && dialog == nullptr) return;
        ADD_FAILURE() << "the modal box was not handled in time";
        // Closing the dialog with result 0, a rejection, lets the blocked call return and the test
        // go on to its end.
        if (dialog != nullptr) dialog->done(0);
    });
}

ModalDriver::~ModalDriver() = default;

ProgramOnQt::ProgramOnQt() {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1); // the sounds are heard nowhere
    // The process id alone would repeat for every test in this process; the random number tells
    // their folders apart.
    std::random_device random;
    m_root = fs::temp_directory_path() /
             ("soranika-appqt-" + std::to_string(::getpid()) + "-" + std::to_string(random()));
    fs::create_directories(start_dir());
    fs::create_directories(sets_dir());
    for (const char* name : {"mascot.bmp", "maru1.bmp", "batu1.bmp", "maru1.wav", "batu1.wav",
                             "chime.wav", "soranika.HLP"})
        copy_demo(name, start_dir());
    // The program starts inside its start folder, so the old one is kept for the destructor.
    m_previous_cwd = fs::current_path();
    fs::current_path(start_dir());

    // As main() does it: the backend first, then the program and its start-up.
    platform = std::make_unique<toolkit::qt::QtPlatform>();
    program = std::make_unique<app::Program>(*platform);
    program->app.start();
    const bool exposed = QTest::qWaitForWindowExposed(window(*program->Form1), 5000);
    EXPECT_TRUE(exposed) << "the main window never came on screen";
}

// The reverse of the construction: the program was built on the platform and goes first. The
// temporary folder is left before it is removed, and a failed removal does not fail the test.
ProgramOnQt::~ProgramOnQt() {
    program.reset();
    platform.reset();
    QTest::qWait(0); // deferred deletions of the closed windows
    fs::current_path(m_previous_cwd);
    std::error_code ignored;
    fs::remove_all(m_root, ignored);
}

void ProgramOnQt::click(const toolkit::Control& control) {
    QWidget* w = widget(control);
    ASSERT_NE(w, nullptr) << control.name();
    QTest::mouseClick(w, Qt::LeftButton);
}

void ProgramOnQt::click_memo(const toolkit::Memo& memo) {
    auto* edit = widget_as<QPlainTextEdit>(memo);
    ASSERT_NE(edit, nullptr);
    const QPoint inside(12, 12);
    // A scroll area takes its mouse events on the viewport, not on the edit widget itself.
    QTest::mousePress(edit->viewport(), Qt::LeftButton, {}, inside);
    QTest::mouseRelease(edit->viewport(), Qt::LeftButton, {}, inside);
}

QString ProgramOnQt::text_of(const toolkit::Control& control) const {
    QWidget* w = widget(control);
    if (auto* edit = qobject_cast<QLineEdit*>(w)) return edit->text();
    if (auto* memo = qobject_cast<QPlainTextEdit*>(w)) return memo->toPlainText();
    // Push buttons and check boxes both derive from QAbstractButton. A null widget fails all three
    // casts and ends in the failure below.
    if (auto* button = qobject_cast<QAbstractButton*>(w)) return button->text();
    ADD_FAILURE() << "no text widget for " << control.name();
    return {};
}

QStringList ProgramOnQt::memo_lines(const toolkit::Memo& memo) const {
    return text_of(memo).split(QLatin1Char('\n'));
}

std::string ProgramOnQt::write_file(const std::string& name, const std::string& bytes) const {
    const fs::path path = sets_dir() / name;
    // The temporary stream closes at the end of this statement, so the file is complete before its
    // path is returned.
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
}

std::string ProgramOnQt::write_set(const std::string& name, const std::string& title_utf8,
                                   const std::vector<Question>& questions) const {
    // One title line, then eight lines for each question, so two questions make 17 lines. An empty
    // field still writes its line, which keeps the later fields in their places.
    std::string bytes = text::sjis(title_utf8) + "\r\n";
    for (const Question& q : questions)
        for (const std::string* field : {&q.question, &q.answer, &q.choice1, &q.choice2, &q.choice3,
                                         &q.correct, &q.question_attachment, &q.answer_attachment})
            bytes += text::sjis(*field) + "\r\n";
    return write_file(name, bytes);
}

void ProgramOnQt::copy_demo(const char* name, const fs::path& to) const {
    fs::copy_file(fs::path(SORANIKA_SOURCE_DIR) / "demo" / name, to / name,
                  fs::copy_options::overwrite_existing);
}

// Moves one stage per poll: enter the folder, type the name, then accept. Returning false in
// between lets the dialog work through its events.
bool NameTyping::step(QFileDialog& box) {
    auto* name = box.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (name == nullptr) return false;
    // Qt's dialog keeps only the last part of a name from another folder and goes there in
    // the background: walk into the folder first, as a child would, then name the file.
    const QString folder = QFileInfo(m_wanted).absolutePath();
    if (!m_typed) {
        // Repeated on later polls until the dialog reports the wanted folder.
        if (QDir(box.directory()) != QDir(folder)) {
            box.setDirectory(folder);
            return false;
        }
        name->setFocus();
        name->selectAll();
        name->insert(m_wanted);
        m_typed = true;
        return false;
    }
    // Accept only once the dialog has taken the name in.
    const QString named = QDir::cleanPath(box.directory().absoluteFilePath(name->text()));
    if (named != QDir::cleanPath(m_wanted)) return false;
    // Not the Enter key: the name completer's pop-up, filled in the background, may take it.
    static_cast<QDialog&>(box).accept(); // QFileDialog::accept, reached through its base
    return true;
}

void ProgramOnQt::load(const std::string& path) {
    NameTyping typing(QString::fromStdString(path));
    // Must exist before the click, which does not return while the dialog is open. `typing` is
    // declared first because the step refers to it.
    ModalDriver dialog([&typing](QWidget& box) {
        auto* files = qobject_cast<QFileDialog*>(&box);
        return files != nullptr && typing.step(*files);
    });
    click(f().Button4);
    EXPECT_TRUE(dialog.done()) << "no file dialog for " << path;
    QTest::qWait(0);
}

bool ProgramOnQt::wait_until(const std::function<bool()>& condition, int ms) {
    QDeadlineTimer deadline(ms);
    // The condition is tested before the deadline, so one that already holds succeeds even with 0
    // ms, and it gets a last look after the final wait.
    while (!condition()) {
        if (deadline.hasExpired()) return false;
        QTest::qWait(10);
    }
    return true;
}

QImage ProgramOnQt::grab(QWidget* widget) {
    // The same format as demo_picture gives, so that the two images can be compared directly.
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QImage ProgramOnQt::demo_picture(const char* name) {
    const QImage image(QString::fromUtf8(SORANIKA_SOURCE_DIR "/demo/") + QString::fromUtf8(name));
    EXPECT_FALSE(image.isNull()) << name;
    return image.convertToFormat(QImage::Format_RGB32);
}

QString ProgramOnQt::save_screenshot(const QImage& image, const char* name) {
    const QString path = QString::fromUtf8(SCREENSHOT_DIR "/") + QString::fromUtf8(name);
    EXPECT_TRUE(image.save(path)) << path.toStdString();
    return path;
}

::testing::AssertionResult same_pixel(QRgb actual, QRgb expected, int tolerance) {
    // Each channel is judged by itself: with tolerance 2, red 100 matches 102 but not 103. Alpha
    // is not compared.
    const bool close = std::abs(qRed(actual) - qRed(expected)) <= tolerance &&
                       std::abs(qGreen(actual) - qGreen(expected)) <= tolerance &&
                       std::abs(qBlue(actual) - qBlue(expected)) <= tolerance;
    if (close) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "pixel " << qRed(actual) << "," << qGreen(actual) << "," << qBlue(actual)
           << " instead of " << qRed(expected) << "," << qGreen(expected) << "," << qBlue(expected);
}

} // namespace app_qt_test
