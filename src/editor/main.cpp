// The editor program: the Qt application, our toolkit's Qt backend, and the editor's window;
// the usual keyboard shortcuts press the window's own buttons. A file named on the command
// line is opened at once (the desktop entry passes the file it was opened with).
#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QKeySequence>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <QWidget>
#include <algorithm>
#include <filesystem>

#include "editor/edit_form.hpp"
#include "editor/editor.hpp"
#include "editor/link.hpp"
#include "editor/link_dialog.hpp"
#include "toolkit/qt/platform.hpp"

namespace {

// Where the program being tried finds its pictures and sounds: the folder the editor started
// in when it holds them, otherwise the demo folder installed beside the editor.
std::string media_folder(const std::string& start) {
    namespace fs = std::filesystem;
    if (fs::exists(fs::path(start) / "mascot.bmp")) return start;
    const fs::path demo = fs::path(QCoreApplication::applicationDirPath().toStdString()) / ".." /
                          "share" / "soranika" / "demo";
    if (fs::exists(demo / "mascot.bmp")) return fs::weakly_canonical(demo).string() + "/";
    return start;
}

// A shortcut does what a click on its button does, and nothing while the button is off.
void add_shortcuts(QWidget* window, editor::TEditForm& f) {
    const auto press = [](toolkit::Button& button) {
        return [&button] {
            if (button.enabled()) button.user_click();
        };
    };
    const std::pair<QKeySequence, toolkit::Button*> keys[] = {
        {QKeySequence::Open, &f.OpenButton},
        {QKeySequence::Save, &f.SaveButton},
        {QKeySequence::SaveAs, &f.SaveAsButton},
        {QKeySequence::Undo, &f.UndoButton},
        {QKeySequence::Redo, &f.RedoButton},
        {QKeySequence(Qt::CTRL | Qt::Key_Y), &f.RedoButton},
        {QKeySequence::New, &f.NewButton},
        {QKeySequence(Qt::Key_F5), &f.TryButton},
    };
    for (const auto& [key, button] : keys) {
        auto* shortcut = new QShortcut(key, window);
        shortcut->setContext(Qt::WindowShortcut);
        QObject::connect(shortcut, &QShortcut::activated, window, press(*button));
    }
}

// Closing the window with unsaved edits asks whether to save them first.
class UnsavedGuard final : public QObject {
public:
    explicit UnsavedGuard(editor::Editor& e) : m_editor(e) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Close) return false;
        const bool leave = editor::may_leave(m_editor, [&] {
            const auto answer = QMessageBox::question(
                static_cast<QWidget*>(watched), QStringLiteral("ソラニカ もんだいづくり"),
                QString::fromUtf8(editor::kLeaveQuestion.data(),
                                  qsizetype(editor::kLeaveQuestion.size())),
                QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
            return answer == QMessageBox::Save      ? editor::LeaveAnswer::Save
                   : answer == QMessageBox::Discard ? editor::LeaveAnswer::Discard
                                                    : editor::LeaveAnswer::Cancel;
        });
        if (leave) return false;
        event->ignore();
        return true;
    }

private:
    editor::Editor& m_editor;
};

} // namespace

int main(int argc, char** argv) {
    QApplication qt_app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("soranika-editor"));
    QApplication::setDesktopFileName(QStringLiteral("soranika-editor"));
    QFont font(QStringLiteral("IPAPGothic"));
    font.setPixelSize(12);
    QApplication::setFont(font);

    toolkit::qt::QtPlatform platform;
    editor::Editor editor(platform);
    editor.media_folder = media_folder(editor.media_folder);
    editor.ask = [&platform, &editor](const std::string& question,
                                      const std::vector<std::string>& answers) {
        QMessageBox box(QMessageBox::Question, QStringLiteral("ソラニカ もんだいづくり"),
                        QString::fromStdString(question), QMessageBox::NoButton,
                        platform.window_of(*editor.form));
        std::vector<QAbstractButton*> buttons;
        for (const std::string& answer : answers)
            buttons.push_back(
                box.addButton(QString::fromStdString(answer),
                              buttons.empty() ? QMessageBox::AcceptRole : QMessageBox::RejectRole));
        box.exec();
        const auto it = std::find(buttons.begin(), buttons.end(), box.clickedButton());
        return it == buttons.end() ? -1 : int(it - buttons.begin());
    };
    editor.link_address = editor::desktop_page_address();
    editor.app.start();
    QWidget* window = platform.window_of(*editor.form);
    if (window) add_shortcuts(window, *editor.form);
    editor.on_link = [window](const editor::LinkOffer& offer) {
        editor::show_link_dialog(window, offer);
    };
    if (argc > 1) editor.app.dispatch([&] { editor.open(argv[1]); });
    if (editor.app.terminated()) return 0;
    const int status = QApplication::exec();
    editor.app.terminate();
    return status;
}
