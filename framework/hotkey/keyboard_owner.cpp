#include "framework/hotkey/keyboard_owner.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include <QGuiApplication>

// The X11 headers come last: their macros clash with Qt names.
#include <xcb/xcb.h>

namespace rotafor::services {
namespace {

template <typename Reply>
using ReplyPointer = std::unique_ptr<Reply, decltype(&std::free)>;

template <typename Reply>
ReplyPointer<Reply> owned(Reply* reply) {
    return ReplyPointer<Reply>(reply, &std::free);
}

xcb_atom_t atomNamed(xcb_connection_t* connection, const char* name) {
    const auto reply = owned(xcb_intern_atom_reply(
        connection,
        xcb_intern_atom(connection, 1, static_cast<std::uint16_t>(std::strlen(name)), name),
        nullptr));
    if (!reply) {
        return XCB_ATOM_NONE;
    }
    return reply->atom;
}

// The window that the window manager of `root` names as its own (EWMH), or none.
xcb_window_t windowManagerWindow(xcb_connection_t* connection, xcb_window_t root,
                                 xcb_atom_t check) {
    const auto reply = owned(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, root, check, XCB_ATOM_WINDOW, 0, 1), nullptr));
    if (!reply || xcb_get_property_value_length(reply.get()) < 4) {
        return XCB_WINDOW_NONE;
    }
    return *static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
}

}  // namespace

bool anotherProgramHasTheKeyboard() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    // The offscreen platform answers for the interface too, without a connection.
    xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
    if (connection == nullptr) {
        return false;
    }
    const auto focus =
        owned(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    if (!focus || focus->focus == XCB_WINDOW_NONE || focus->focus == XCB_INPUT_FOCUS_POINTER_ROOT) {
        return false;
    }
    // Every window this program made carries its connection's resource base.
    const xcb_setup_t* setup = xcb_get_setup(connection);
    if ((focus->focus & ~setup->resource_id_mask) == setup->resource_id_base) {
        return false;
    }
    const xcb_atom_t check = atomNamed(connection, "_NET_SUPPORTING_WM_CHECK");
    for (auto screens = xcb_setup_roots_iterator(setup); screens.rem != 0;
         xcb_screen_next(&screens)) {
        const xcb_window_t root = screens.data->root;
        if (focus->focus == root ||
            (check != XCB_ATOM_NONE &&
             focus->focus == windowManagerWindow(connection, root, check))) {
            return false;
        }
    }
    return true;
}

}  // namespace rotafor::services
