// The tests' entry: one QApplication for all of them, on the offscreen platform unless the
// environment chooses another (xvfb-run with QT_QPA_PLATFORM=xcb, say).
#include <gtest/gtest.h>

#include <QApplication>

#include "quiet_qt_messages.hpp"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    soranika_test::quiet_qt_messages();
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
