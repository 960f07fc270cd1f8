#pragma once
// The offscreen platform says at every raise and every dialog that it cannot do some window
// manager's work; the real-window tests silence that noise and pass everything else on.
#include <QString>
#include <QtGlobal>

namespace soranika_test {

inline QtMessageHandler& default_message_handler() {
    static QtMessageHandler handler = nullptr;
    return handler;
}

inline void quiet_message_handler(QtMsgType type, const QMessageLogContext& context,
                                  const QString& message) {
    if (message.startsWith(QLatin1String("This plugin does not support"))) return;
    default_message_handler()(type, context, message);
}

inline void quiet_qt_messages() {
    default_message_handler() = qInstallMessageHandler(quiet_message_handler);
}

} // namespace soranika_test
