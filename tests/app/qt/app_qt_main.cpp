// The tests' entry: one QApplication for all of them, dressed as main() dresses it. CI runs
// under Xvfb; a developer without a display still gets the offscreen platform.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>

namespace {
QtMessageHandler g_default_handler = nullptr;

// The offscreen platform says at every raise and every dialog that it cannot do some window
// manager's work; that is noise here.
void quiet_handler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.startsWith(QLatin1String("This plugin does not support"))) return;
    g_default_handler(type, context, message);
}
} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    g_default_handler = qInstallMessageHandler(quiet_handler);
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("soranika"));
    QFont font(QStringLiteral("IPAPGothic"));
    font.setPixelSize(12);
    QApplication::setFont(font);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
