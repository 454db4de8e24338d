/*
 * Attaches an event filter to a window so that each Show of a top-level window asks the X server
 * which window manager runs. It reads the EWMH check window from the root and compares that
 * window's UTF-8 name with "Openbox". When they match, it sets the window's type property to the
 * toolbar type and flushes the connection. The server is queried on every show, and the filter
 * never swallows the event.
 */
#include "framework/dialogs/openbox_frame.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include <QByteArray>
#include <QEvent>
#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

namespace rotafor::services {
namespace {

// Replies from xcb are malloc'd by the library, so they are released with free rather than delete.
struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename Reply>
using ReplyPointer = std::unique_ptr<Reply, FreeReply>;

// The offscreen platform also answers for the X11 interface, but without a connection.
xcb_connection_t* x11Connection() {
    auto* application =
        qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return application != nullptr ? application->connection() : nullptr;
}

xcb_atom_t atomNamed(xcb_connection_t* connection, const char* name) {
    const auto cookie =
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    const ReplyPointer<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr));
    // A failed request yields XCB_ATOM_NONE, so later property calls name no property instead of a
    // garbage atom.
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

ReplyPointer<xcb_get_property_reply_t> propertyOf(xcb_connection_t* connection, xcb_window_t window,
                                                  const char* name, xcb_atom_t type) {
    // Asks for at most 64 units of 32 bits (256 bytes) from offset 0 without deleting the
    // property; a longer value comes back cut short.
    const auto cookie =
        xcb_get_property(connection, 0, window, atomNamed(connection, name), type, 0, 64);
    return ReplyPointer<xcb_get_property_reply_t>(
        xcb_get_property_reply(connection, cookie, nullptr));
}

// A window manager that follows the EWMH names itself on a child window of the root.
bool managerIsOpenbox(xcb_connection_t* connection) {
    // Only the root of the first screen in the setup is checked.
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const auto check = propertyOf(connection, root, "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW);
    // A property of another type comes back with no value, so the exact length of one window id
    // also rejects a wrong type as well as a missing one.
    if (!check || xcb_get_property_value_length(check.get()) != sizeof(xcb_window_t)) {
        return false;
    }
    const auto manager = *static_cast<const xcb_window_t*>(xcb_get_property_value(check.get()));
    // The manager window names itself in _NET_WM_NAME as UTF8_STRING; a manager that sets no such
    // name counts as not openbox.
    const auto name =
        propertyOf(connection, manager, "_NET_WM_NAME", atomNamed(connection, "UTF8_STRING"));
    if (!name) {
        return false;
    }
    const QByteArray text(static_cast<const char*>(xcb_get_property_value(name.get())),
                          xcb_get_property_value_length(name.get()));
    // The bytes are compared exactly, with no terminating NUL, so "openbox" or a longer name does
    // not match.
    return text == "Openbox";
}

void announceAsToolbar(xcb_connection_t* connection, xcb_window_t window) {
    const xcb_atom_t toolbar = atomNamed(connection, "_NET_WM_WINDOW_TYPE_TOOLBAR");
    // Replaces the whole type list with a single 32-bit atom, dropping any type Qt set before.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window,
                        atomNamed(connection, "_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, 1,
                        &toolbar);
    // Flushed at once, so the request reaches the server ahead of the map that follows the show
    // event.
    xcb_flush(connection);
}

// Qt sends the show event after the native window exists and before it is mapped, which is
// when openbox reads the window type.
class ToolbarTypeOnShow : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* window = qobject_cast<QWidget*>(watched);
        if (event->type() == QEvent::Show && window != nullptr && window->isWindow()) {
            if (xcb_connection_t* connection = x11Connection();
                connection != nullptr && managerIsOpenbox(connection)) {
                announceAsToolbar(connection, static_cast<xcb_window_t>(window->winId()));
            }
        }
        // Never consumes the event, so Qt goes on to show the window.
        return false;
    }
};

}  // namespace

void keepMinimiseButtonOffUnderOpenbox(QWidget& window) {
    const QString name = QStringLiteral("toolbarTypeOnShow");
    // The named direct child marks an installed filter, so repeated calls add only one; the filter
    // is a child of the window and goes with it.
    if (window.findChild<QObject*>(name, Qt::FindDirectChildrenOnly) == nullptr) {
        auto* filter = new ToolbarTypeOnShow(&window);
        filter->setObjectName(name);
        window.installEventFilter(filter);
    }
}

}  // namespace rotafor::services
