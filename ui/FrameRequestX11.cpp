#include "ui/FrameRequest.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QThread>
#include <QWindow>
#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>

namespace vermo::ui {

namespace {

template <typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::uint16_t(qstrlen(name)), name),
                              nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

Reply<xcb_get_property_reply_t> property(xcb_connection_t* c, xcb_window_t w, xcb_atom_t name,
                                         xcb_atom_t type, std::uint32_t length) {
    return {xcb_get_property_reply(c, xcb_get_property(c, 0, w, name, type, 0, length), nullptr),
            &std::free};
}

// Whether the running window manager says it answers frame requests.
bool answersFrameRequests(xcb_connection_t* c, xcb_window_t root, xcb_atom_t request) {
    const auto supported = property(c, root, atom(c, "_NET_SUPPORTED"), XCB_ATOM_ATOM, 4096);
    if (!supported || supported->type != XCB_ATOM_ATOM || supported->format != 32)
        return false;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(supported.get()));
    const int count = xcb_get_property_value_length(supported.get()) / 4;
    for (int i = 0; i < count; ++i)
        if (atoms[i] == request)
            return true;
    return false;
}

} // namespace

std::optional<QMargins> AskFrameMargins(QWindow* window) {
    // Only on the X server itself: other platforms may offer a connection of their own.
    if (!window || QGuiApplication::platformName() != QLatin1String("xcb"))
        return std::nullopt;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c)
        return std::nullopt;
    const auto w = xcb_window_t(window->winId());
    Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr),
                                       &std::free);
    if (!tree)
        return std::nullopt;
    const xcb_atom_t request = atom(c, "_NET_REQUEST_FRAME_EXTENTS");
    const xcb_atom_t extents = atom(c, "_NET_FRAME_EXTENTS");
    if (!answersFrameRequests(c, tree->root, request))
        return std::nullopt;

    // An answer left from an earlier showing could describe another frame; only a fresh one
    // counts.
    xcb_delete_property(c, w, extents);
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = w;
    message.type = request;
    xcb_send_event(c, 0, tree->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(c);

    // The window manager answers at once unless it is busy; a bound keeps a stalled one from
    // holding the game, which then corrects the place once the frame is known.
    QElapsedTimer waited;
    waited.start();
    do {
        const auto answer = property(c, w, extents, XCB_ATOM_CARDINAL, 4);
        if (answer && answer->type == XCB_ATOM_CARDINAL && answer->format == 32 &&
            xcb_get_property_value_length(answer.get()) == 16) {
            // Left, right, top, bottom, in the server's pixels.
            const auto* v = static_cast<const std::uint32_t*>(xcb_get_property_value(answer.get()));
            const qreal ratio = window->devicePixelRatio();
            return QMargins(qRound(v[0] / ratio), qRound(v[2] / ratio), qRound(v[1] / ratio),
                            qRound(v[3] / ratio));
        }
        QThread::usleep(500);
    } while (waited.elapsed() < 500);
    return std::nullopt;
}

} // namespace vermo::ui
