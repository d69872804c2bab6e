#include "ui/WindowFrame.h"

#include "ui/FrameRequest.h"

#include <QEvent>
#include <QLayout>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <utility>
#include <vector>

namespace vermo::ui {

namespace {

// How long a showing waits for a window manager that said it answers frame requests and has not
// yet; the game goes on meanwhile.
constexpr int AnswerBound = 500;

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
    // Where the outer top-left corner goes for a window of that outer size.
    std::function<QPoint(QSize)> rule;
    // Where the inner area went for it; a window found elsewhere has been moved since.
    QPoint placedInner;
    // The frame it was placed for.
    QMargins placedFrame;
    // Until the window is seen at its new place; a later move is the player's.
    bool pending = false;
    bool corrected = false;
    std::optional<QMargins> seenFrame;
    // The window manager's answer for the coming showing, and whether one is awaited.
    std::optional<QMargins> askedFrame;
    bool asking = false;
    QPointer<QWindow> watched;

    void watch(QWindow* handle) {
        if (handle == watched)
            return;
        if (watched)
            watched->removeEventFilter(this);
        watched = handle;
        handle->installEventFilter(this);
    }

    // Asks the window manager for the frame of the coming showing, unless it has answered or is
    // about to.
    void ask() {
        QWindow* handle = window->windowHandle();
        if (!handle || askedFrame || asking)
            return;
        asking = RequestFrameMargins(handle, [self = QPointer<Placement>(this)](QMargins frame) {
            if (self)
                self->answered(frame);
        });
    }

    // Runs `then` once the frame is known, or the window manager has kept the bound silent.
    void whenAnswered(std::function<void()> then) {
        if (!asking) {
            then();
            return;
        }
        waiting.push_back(std::move(then));
        bound.start();
    }

    void place(QMargins frame) {
        placed = rule(window->size().grownBy(frame));
        placedFrame = frame;
        placedInner = placed + QPoint(frame.left(), frame.top());
        window->setGeometry(QRect(placedInner, window->size()));
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Expose || event->type() == QEvent::Move)
            check();
        return false;
    }

private:
    explicit Placement(QWidget* window) : QObject(window), window(window) {
        bound.setSingleShot(true);
        bound.setInterval(AnswerBound);
        connect(&bound, &QTimer::timeout, this, &Placement::release);
    }

    void answered(QMargins frame) {
        asking = false;
        askedFrame = frame;
        // Placed meanwhile for a frame that was only foreseen: placed again for the true one,
        // before the window is seen if it is not yet shown.
        if (pending && frame != placedFrame)
            place(frame);
        release();
    }

    void release() {
        bound.stop();
        const auto due = std::exchange(waiting, {});
        for (const auto& then : due)
            then();
    }

    void check() {
        QWindow* handle = watched;
        if (!handle || !handle->isExposed() || !window->isVisible())
            return;
        // Shown a moment before Qt has read the frame the window manager put around it; a later
        // event tells. A frame still unknown never moves the window.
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
    std::vector<std::function<void()>> waiting;
    QTimer bound;
};

bool onScreen(const QWidget* window) {
    const QWindow* handle = window->windowHandle();
    return handle && window->isVisible() && handle->isExposed();
}

void placeBy(QWidget* window, std::function<QPoint(QSize)> rule, QWidget* like) {
    Placement* p = Placement::of(window);
    // The native window is made here, at the first placing, not before.
    MakeNative(window);
    p->watch(window->windowHandle());
    p->rule = std::move(rule);
    p->pending = true;
    p->corrected = false;
    // The inner area goes inside the frame to come, so the window manager puts the frame where it
    // belongs before anything of the window is seen.
    p->place(FrameMargins(window, like));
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
    p->ask();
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
    placeBy(
        window, [topLeft](QSize) { return topLeft; }, like);
}

void PlaceCentred(QWidget* window, QRect area, QWidget* like) {
    placeBy(
        window,
        [area](QSize outer) {
            // C++ division truncates toward zero, also for a window wider than the area.
            return QPoint(area.x() + (area.width() - outer.width()) / 2,
                          area.y() + (area.height() - outer.height()) / 2);
        },
        like);
}

void WhenFramed(QWidget* window, std::function<void()> then) {
    MakeNative(window);
    // Asked for the window as it will be shown: a window manager draws no resize handle on a
    // window of fixed size, which it learns from the size its layout sets.
    if (QLayout* layout = window->layout())
        layout->activate();
    Placement* p = Placement::of(window);
    if (!onScreen(window))
        p->ask();
    p->whenAnswered(std::move(then));
}

} // namespace vermo::ui
