// The editor program: the Qt application, our toolkit's Qt backend, and the editor's window.
// A file named on the command line is opened at once (the desktop entry passes the file it was
// opened with).
#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QWidget>
#include <filesystem>

#include "editor/edit_form.hpp"
#include "editor/editor.hpp"
#include "editor/link.hpp"
#include "editor/link_dialog.hpp"
#include "editor/worksheet_printer.hpp"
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
    editor.link_address = editor::desktop_page_address();
    editor.app.start();
    QWidget* window = platform.window_of(*editor.form);
    editor.on_link = [window](const editor::LinkOffer& offer) {
        editor::show_link_dialog(window, offer);
    };
    editor.on_print = [window](const editor::Worksheet& sheet) {
        editor::print_worksheet(window, sheet);
    };
    if (argc > 1) editor.app.dispatch([&] { editor.open(argv[1]); });
    if (editor.app.terminated()) return 0;
    const int status = QApplication::exec();
    editor.app.terminate();
    return status;
}
