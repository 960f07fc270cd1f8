// The yardstick: a bare Qt program that shows one window with as many plain widgets as the
// main window has, in the same font.
#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>

#include "first_paint.hpp"

// Builds the widgets, shows the window and runs the event loop until the probe ends it after the
// first paint, so the program exits by itself with code 0.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QFont font(QStringLiteral("IPAPGothic"));
    font.setPixelSize(12);
    QApplication::setFont(font);
    QWidget window;
    window.setWindowTitle(QStringLiteral("ソラニカ Ver 2.03 ・・・メイン画面"));
    window.move(3, 2);
    window.resize(618, 431);
    auto* panel = new QFrame(&window);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setGeometry(16, 192, 593, 185);
    // Each widget belongs to the parent passed here, which deletes it, so no pointer is kept.
    for (int i = 0; i < 6; ++i) new QLabel(QStringLiteral("問中"), i < 3 ? &window : panel);
    for (int i = 0; i < 9; ++i)
        new QPushButton(QStringLiteral("つぎをやる"), i < 6 ? &window : panel);
    for (int i = 0; i < 3; ++i) new QLineEdit(QStringLiteral("ここに"), &window);
    for (int i = 0; i < 5; ++i)
        new QPlainTextEdit(QStringLiteral("ここに　もんだいが　でます。"), i < 2 ? &window : panel);
    new QCheckBox(QStringLiteral("３たくでやる"), &window);
    int y = 0;
    // findChildren also returns nested widgets, hence the parent test. The 15 direct children
    // other than the panel land at y = 14, 28 and so on to 210.
    for (QWidget* child : window.findChildren<QWidget*>()) {
        if (child != panel && child->parentWidget() == &window) child->move(8, y += 14);
    }
    FirstPaint probe;
    // Installed before show, so that the first paint event cannot slip past the probe.
    window.installEventFilter(&probe);
    window.show();
    return QApplication::exec();
}
