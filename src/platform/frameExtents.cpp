/*
 * On X11 only, finds the width of the window manager's frame around a window before that window is
 * shown. It first reads _NET_FRAME_EXTENTS from the window. If the property is not set and the
 * root window lists _NET_REQUEST_FRAME_EXTENTS as supported, it sends that request and reads the
 * property again for up to 250 ms. Another platform, a missing connection, screen or root window,
 * or no answer gives nullopt.
 */
#include "platform/frameExtents.h"

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QThread>
#include <QWindow>
#include <qpa/qplatformnativeinterface.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// xcb replies are allocated with malloc and must be freed with free; ReplyPointer does that when
// the pointer goes out of scope.
struct FreeReply
{
    void operator()(void *reply) const { std::free(reply); }
};
template <typename Reply>
using ReplyPointer = std::unique_ptr<Reply, FreeReply>;

xcb_atom_t atomNamed(xcb_connection_t *connection, const char *name)
{
    // only_if_exists is false, so the server creates the atom if it does not exist yet; a failed
    // request gives XCB_ATOM_NONE.
    const ReplyPointer<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, false, uint16_t(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// Cardinals or atoms of a property, at most `most` of them.
ReplyPointer<xcb_get_property_reply_t> propertyOf(xcb_connection_t *connection, xcb_window_t window,
                                                  xcb_atom_t property, xcb_atom_t type, uint32_t most)
{
    ReplyPointer<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(connection, xcb_get_property(connection, false, window, property, type, 0, most),
                               nullptr));
    // A reply of another type, or one not made of 32-bit items, counts as none, so callers may
    // read its value as 32-bit words.
    if (!reply || reply->type != type || reply->format != 32)
        return nullptr;
    return reply;
}

bool windowManagerSupports(xcb_connection_t *connection, xcb_window_t root, xcb_atom_t hint)
{
    const auto supported =
        propertyOf(connection, root, atomNamed(connection, "_NET_SUPPORTED"), XCB_ATOM_ATOM, 4096);
    if (!supported)
        return false;
    const auto *atoms = static_cast<const xcb_atom_t *>(xcb_get_property_value(supported.get()));
    // The value length is in bytes, so 16 bytes hold 4 atoms.
    const int count = xcb_get_property_value_length(supported.get()) / int(sizeof(xcb_atom_t));
    return std::find(atoms, atoms + count, hint) != atoms + count;
}

// In the window manager's pixels.
std::optional<QMargins> extentsOf(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t extents)
{
    const auto reply = propertyOf(connection, window, extents, XCB_ATOM_CARDINAL, 4);
    // Anything but exactly four 32-bit cardinals (16 bytes) leaves the extents unknown.
    if (!reply || xcb_get_property_value_length(reply.get()) != 4 * 4)
        return std::nullopt;
    // Left, right, top, bottom.
    const auto *sides = static_cast<const uint32_t *>(xcb_get_property_value(reply.get()));
    // QMargins takes left, top, right, bottom, so the middle two swap: extents 1, 2, 30, 4 give
    // left 1, top 30, right 2, bottom 4.
    return QMargins(int(sides[0]), int(sides[2]), int(sides[1]), int(sides[3]));
}

} // namespace

std::optional<QMargins> frameExtentsBeforeShow(QWindow *window)
{
    QPlatformNativeInterface *native = QGuiApplication::platformNativeInterface();
    if (QGuiApplication::platformName() != QLatin1String("xcb") || !native || !window->screen())
        return std::nullopt;
    auto *connection = static_cast<xcb_connection_t *>(native->nativeResourceForIntegration("connection"));
    const auto root = xcb_window_t(reinterpret_cast<quintptr>(
        native->nativeResourceForScreen("rootwindow", window->screen())));
    if (!connection || !root)
        return std::nullopt;
    // winId creates the native window if it does not exist yet, so the property can be read and
    // the request addressed before show.
    const auto id = xcb_window_t(window->winId());
    const xcb_atom_t extents = atomNamed(connection, "_NET_FRAME_EXTENTS");
    const xcb_atom_t request = atomNamed(connection, "_NET_REQUEST_FRAME_EXTENTS");
    if (const auto known = extentsOf(connection, id, extents))
        return known;
    if (!windowManagerSupports(connection, root, request))
        return std::nullopt;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = id;
    message.type = request;
    // The request goes to the root window with the substructure masks, because the window manager
    // listens there for client messages about its windows.
    xcb_send_event(connection, false, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char *>(&message));
    xcb_flush(connection);
    // The window manager answers at once or not at all; a start-up never waits long for it.
    const QDeadlineTimer patience(250);
    do {
        if (const auto answered = extentsOf(connection, id, extents))
            return answered;
        // Each read is a round trip to the server; the 2 ms pause between reads keeps the loop
        // from spinning.
        QThread::msleep(2);
    } while (!patience.hasExpired());
    return std::nullopt;
}
