// The system's requests that the game end, on Windows: the end of the session (log off, shut
// down, restart). The game is a window program without a console, so no console control event
// (Ctrl+C, a closed console) ever reaches it; and a request to close its window, such as
// taskkill's, is the close box's own message.
#include "app/CloseRequests.h"

#include <QGuiApplication>
#include <QObject>
#include <QSessionManager>

#include <utility>

namespace vermo {

struct CloseRequests::Listener {
    QObject context;
    std::function<void()> onRequest;
};

CloseRequests::CloseRequests(std::function<void()> onRequest) : listener(std::make_unique<Listener>()) {
    listener->onRequest = std::move(onRequest);
    Listener* l = listener.get();
    // Windows asks every program, on the thread of its event loop, before it ends the session,
    // and ends it only once every program has answered: the files are written by then.
    QObject::connect(qGuiApp, &QGuiApplication::commitDataRequest, &l->context,
                     [l](QSessionManager&) { l->onRequest(); });
}

CloseRequests::~CloseRequests() = default;

} // namespace vermo
