#pragma once
// Mouse clicks through the X server, as a child's would come: the server sends the press to
// whichever window lies at that point, and Qt reads it from the server as any other press,
// with what Qt itself does about a press into a window that is not its focus window. Qt's own
// test clicks skip both. Needs the X server's XTEST extension (Xvfb has it).
#include <xcb/xtest.h>

#include <QPoint>
#include <QWidget>

#include "x11_focus.hpp"

namespace soranika_test {

// A left click at `local` inside `widget` (its middle when not given). False off X11.
inline bool x11_click(const QWidget& widget, QPoint local = QPoint(-1, -1)) {
    xcb_connection_t* connection = x11_connection();
    if (connection == nullptr) return false;
    if (local == QPoint(-1, -1)) local = widget.rect().center();
    const QPoint at = widget.mapToGlobal(local);
    const xcb_window_t root = x11_root(connection);
    xcb_test_fake_input(connection, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root,
                        static_cast<int16_t>(at.x()), static_cast<int16_t>(at.y()), 0);
    xcb_test_fake_input(connection, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(connection, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_flush(connection);
    return true;
}

} // namespace soranika_test
