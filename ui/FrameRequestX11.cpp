#include "ui/FrameRequest.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QHash>
#include <QPointer>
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

struct Question {
    QPointer<QWindow> window;
    std::function<void(QMargins)> answered;
};

// The window manager answers by setting the window's _NET_FRAME_EXTENTS; the server tells of the
// change as of any other property of the window, among the events Qt reads anyway.
class Answers : public QAbstractNativeEventFilter {
public:
    explicit Answers(xcb_connection_t* c)
        : c(c), request(atom(c, "_NET_REQUEST_FRAME_EXTENTS")),
          extents(atom(c, "_NET_FRAME_EXTENTS")) {
        qGuiApp->installNativeEventFilter(this);
    }

    xcb_connection_t* const c;
    const xcb_atom_t request;
    const xcb_atom_t extents;
    QHash<xcb_window_t, Question> open;

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (open.isEmpty() || type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
            return false;
        const auto* change = reinterpret_cast<const xcb_property_notify_event_t*>(event);
        if (change->atom != extents || change->state != XCB_PROPERTY_NEW_VALUE)
            return false;
        const auto asked = open.find(change->window);
        if (asked == open.end())
            return false;
        const auto frame = read(change->window);
        if (!frame)
            return false;
        Question q = asked.value();
        open.erase(asked);
        // Told after Qt has seen the event too, never in the midst of its reading.
        if (QWindow* w = q.window) {
            const qreal ratio = w->devicePixelRatio();
            const QMargins m(qRound(frame->left() / ratio), qRound(frame->top() / ratio),
                             qRound(frame->right() / ratio), qRound(frame->bottom() / ratio));
            QMetaObject::invokeMethod(
                w, [answered = std::move(q.answered), m] { answered(m); }, Qt::QueuedConnection);
        }
        return false;
    }

    // The frame as the window manager has set it, in the server's pixels.
    std::optional<QMargins> read(xcb_window_t w) const {
        const auto answer = property(c, w, extents, XCB_ATOM_CARDINAL, 4);
        if (!answer || answer->type != XCB_ATOM_CARDINAL || answer->format != 32 ||
            xcb_get_property_value_length(answer.get()) != 16)
            return std::nullopt;
        // Left, right, top, bottom.
        const auto* v = static_cast<const std::uint32_t*>(xcb_get_property_value(answer.get()));
        return QMargins(int(v[0]), int(v[2]), int(v[1]), int(v[3]));
    }
};

Answers* answersOn(xcb_connection_t* c) {
    static std::unique_ptr<Answers> answers;
    if (!answers || answers->c != c)
        answers = std::make_unique<Answers>(c);
    return answers.get();
}

} // namespace

bool RequestFrameMargins(QWindow* window, std::function<void(QMargins)> answered) {
    // Only on the X server itself: other platforms may offer a connection of their own.
    if (!window || QGuiApplication::platformName() != QLatin1String("xcb"))
        return false;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c)
        return false;
    const auto w = xcb_window_t(window->winId());
    Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr),
                                       &std::free);
    Answers* answers = answersOn(c);
    if (!tree || !answersFrameRequests(c, tree->root, answers->request))
        return false;

    answers->open.insert(w, {window, std::move(answered)});
    // An answer left from an earlier showing could describe another frame; only a fresh one
    // counts.
    xcb_delete_property(c, w, answers->extents);
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = w;
    message.type = answers->request;
    xcb_send_event(c, 0, tree->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(c);
    return true;
}

} // namespace vermo::ui
