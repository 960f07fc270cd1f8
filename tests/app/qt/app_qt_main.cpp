// The tests' entry: one QApplication for all of them, dressed as main() dresses it. CI runs
// under Xvfb; a developer without a display still gets the offscreen platform.
#include <gtest/gtest.h>

#include <QApplication>

#include "quiet_qt_messages.hpp"
#include <QFont>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    soranika_test::quiet_qt_messages();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("soranika"));
    QFont font(QStringLiteral("IPAPGothic"));
    font.setPixelSize(12);
    QApplication::setFont(font);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
