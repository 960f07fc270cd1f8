#pragma once
// Which window has the keyboard focus, and in which order the windows lie, as the X server
// says: Qt's own word lags behind what the server has already done. Asking also sends every
// request Qt has made so far and waits until the server has carried them out, without letting
// Qt read the events it answers with. Zero and empty when the program does not run on X11.
#include <xcb/xcb.h>

#include <cstdlib>
#include <vector>

#include <QGuiApplication>
#include <QWidget>

namespace soranika_test {

inline xcb_connection_t* x11_connection() {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->connection() : nullptr;
}

inline xcb_window_t x11_root(xcb_connection_t* connection) {
    return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

inline WId x11_focus() {
    xcb_connection_t* connection = x11_connection();
    if (connection == nullptr) return 0;
    xcb_get_input_focus_reply_t* reply =
        xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr);
    const WId window = reply != nullptr ? reply->focus : 0;
    std::free(reply);
    return window;
}

// The top-level windows on screen (mapped), from the bottom to the top of the stack. Without a
// window manager these are the windows themselves, children of the root window.
inline std::vector<WId> x11_stacking() {
    std::vector<WId> stack;
    xcb_connection_t* connection = x11_connection();
    if (connection == nullptr) return stack;
    xcb_query_tree_reply_t* tree =
        xcb_query_tree_reply(connection, xcb_query_tree(connection, x11_root(connection)), nullptr);
    if (tree == nullptr) return stack;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    const int count = xcb_query_tree_children_length(tree);
    std::vector<xcb_get_window_attributes_cookie_t> cookies;
    for (int i = 0; i < count; ++i)
        cookies.push_back(xcb_get_window_attributes(connection, children[i]));
    for (int i = 0; i < count; ++i) {
        xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
            connection, cookies[static_cast<std::size_t>(i)], nullptr);
        if (attributes != nullptr && attributes->map_state == XCB_MAP_STATE_VIEWABLE)
            stack.push_back(children[i]);
        std::free(attributes);
    }
    std::free(tree);
    return stack;
}

inline bool on_x11() {
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

} // namespace soranika_test
