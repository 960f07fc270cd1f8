#pragma once
// Which window has the keyboard focus, as the X server says: Qt's own word lags behind what
// the server has already done. Asking also sends every request Qt has made so far and waits
// until the server has carried them out, without letting Qt read the events it answers with.
// Zero when the program does not run on X11.
#include <xcb/xcb.h>

#include <cstdlib>

#include <QGuiApplication>
#include <QWidget>

namespace soranika_test {

inline WId x11_focus() {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr) return 0;
    xcb_connection_t* connection = x11->connection();
    xcb_get_input_focus_reply_t* reply =
        xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr);
    const WId window = reply != nullptr ? reply->focus : 0;
    std::free(reply);
    return window;
}

inline bool on_x11() {
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

} // namespace soranika_test
