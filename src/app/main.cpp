// The program's entry: the Qt application, our toolkit's Qt backend, the help window, and the
// program object with its start-up sequence; then the event loop until the main window closes.
#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QString>
#include <memory>

#include "app/program.hpp"
#include "files/paths.hpp"
#include "help/viewer/help_window.hpp"
#include "toolkit/qt/platform.hpp"

namespace {

QIcon program_icon() {
    QIcon icon(QStringLiteral(":/soranika/soranika.ico"));
    for (int size : {16, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/soranika/%1.png").arg(size), QSize(size, size));
    return icon;
}

// Windows Help's two commands, answered by a help window of our own that is made on first use.
class HelpService {
public:
    void command(const std::string& file, toolkit::HelpCommand command) {
        if (command == toolkit::HelpCommand::Quit) {
            if (m_window) m_window->quit();
            return;
        }
        if (!m_window) m_window = std::make_unique<help::HelpWindow>();
        // Help files come from Windows folders, where the case of a name does not matter.
        const std::string found = files::find_existing(file).value_or(file);
        m_window->show_contents(QString::fromUtf8(found.c_str()));
    }

private:
    std::unique_ptr<help::HelpWindow> m_window;
};

} // namespace

int main(int argc, char** argv) {
    QApplication qt_app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("soranika"));
    QApplication::setDesktopFileName(QStringLiteral("soranika"));
    QApplication::setWindowIcon(program_icon());
    // Dialogs and boxes speak Japanese: give them the same Gothic face as the windows.
    QFont font(QStringLiteral("IPAPGothic"));
    font.setPixelSize(12);
    QApplication::setFont(font);

    HelpService help;
    toolkit::qt::QtPlatform platform;
    platform.help_handler = [&help](const std::string& file, toolkit::HelpCommand command) {
        help.command(file, command);
    };

    app::Program program(platform);
    program.app.start();
    if (program.app.terminated()) return 0;
    const int status = QApplication::exec();
    program.app.terminate(); // closing by other means still lets the help window go
    return status;
}
