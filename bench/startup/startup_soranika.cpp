// The program's own start-up, as main() does it, up to the first paint of the main window.
#include <QApplication>
#include <QFont>
#include <QWidget>

#include "app/program.hpp"
#include "first_paint.hpp"
#include "state/main_window.hpp"
#include "toolkit/qt/platform.hpp"

int main(int argc, char** argv) {
    QApplication qt_app(argc, argv);
    QFont font(QStringLiteral("IPAPGothic"));
    font.setPixelSize(12);
    QApplication::setFont(font);
    toolkit::qt::QtPlatform platform;
    app::Program program(platform);
    program.app.start();
    FirstPaint probe;
    if (QWidget* window = platform.window_of(*program.Form1)) window->installEventFilter(&probe);
    return QApplication::exec();
}
