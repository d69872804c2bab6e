#include "ui/WindowFrame.h"

#include "ui/FrameRequest.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace vermo::ui {

namespace {

// Follows one window: where it was last placed, and its frame as last seen on screen.
class Placement : public QObject {
public:
    static Placement* of(QWidget* window) {
        for (QObject* child : window->children())
            if (auto* p = dynamic_cast<Placement*>(child))
                return p;
        return new Placement(window);
    }

    QPoint placed;
    // Where the inner area went for it; a window found elsewhere has been moved since.
    QPoint placedInner;
    // The frame it was placed for.
    QMargins placedFrame;
    // Until the window is seen at its new place; a later move is the player's.
    bool pending = false;
    bool corrected = false;
    std::optional<QMargins> seenFrame;
    // The window manager's answer for the coming showing.
    std::optional<QMargins> askedFrame;
    QPointer<QWindow> watched;

    void watch(QWindow* handle) {
        if (handle == watched)
            return;
        if (watched)
            watched->removeEventFilter(this);
        watched = handle;
        handle->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Expose || event->type() == QEvent::Move)
            check();
        return false;
    }

private:
    explicit Placement(QWidget* window) : QObject(window), window(window) {}

    void check() {
        QWindow* handle = watched;
        if (!handle || !handle->isExposed() || !window->isVisible())
            return;
        // Shown a moment before Qt has read the frame the window manager put around it; a later
        // event tells.
        const QMargins frame = handle->frameMargins();
        if (frame.isNull() && !placedFrame.isNull())
            return;
        seenFrame = frame;
        askedFrame.reset();
        if (!pending)
            return;
        if (handle->framePosition() == placed) {
            pending = false;
            corrected = false;
        } else if (!corrected) {
            // The frame turned out other than foreseen; corrected once only, so as never to
            // fight a window manager that insists.
            corrected = true;
            placedFrame = frame;
            placedInner = placed + QPoint(frame.left(), frame.top());
            window->setGeometry(QRect(placedInner, window->size()));
        } else {
            pending = false;
        }
    }

    QWidget* window;
};

bool onScreen(const QWidget* window) {
    const QWindow* handle = window->windowHandle();
    return handle && window->isVisible() && handle->isExposed();
}

} // namespace

void MakeNative(QWidget* window) {
    window->createWinId();
}

QMargins FrameMargins(QWidget* window, QWidget* like) {
    QWindow* handle = window->windowHandle();
    if (onScreen(window))
        return handle->frameMargins();
    Placement* p = Placement::of(window);
    if (handle && !p->askedFrame)
        p->askedFrame = AskFrameMargins(handle);
    if (p->askedFrame)
        return *p->askedFrame;
    // Where the system frames windows itself, it knows the frame as soon as the window exists.
    if (handle && !handle->frameMargins().isNull())
        return handle->frameMargins();
    if (p->seenFrame)
        return *p->seenFrame;
    if (like && like != window && onScreen(like))
        return like->windowHandle()->frameMargins();
    return {};
}

QRect OuterBounds(QWidget* window) {
    const Placement* p = Placement::of(window);
    if (p->pending && window->geometry().topLeft() == p->placedInner)
        return QRect(p->placed, window->size().grownBy(FrameMargins(window)));
    return window->frameGeometry();
}

void PlaceFrame(QWidget* window, QPoint topLeft, QWidget* like) {
    Placement* p = Placement::of(window);
    // The native window is made here, at the first placing, not before.
    MakeNative(window);
    p->watch(window->windowHandle());
    p->placed = topLeft;
    p->pending = true;
    p->corrected = false;
    // The inner area goes inside the frame to come, so the window manager puts the frame where it
    // belongs before anything of the window is seen.
    const QMargins frame = FrameMargins(window, like);
    p->placedFrame = frame;
    p->placedInner = topLeft + QPoint(frame.left(), frame.top());
    window->setGeometry(QRect(p->placedInner, window->size()));
}

} // namespace vermo::ui
