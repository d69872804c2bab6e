/*
 * Paces frames with a single-shot timer, measuring each wait from the start of the previous frame.
 */
#include "ui/RefreshClock.h"

#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <utility>

namespace vermo::ui {

RefreshClock::RefreshClock(QWidget* window) : window(window) {
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, [this] {
        last.start();
        // Emptied before the call, so the frame may itself request the next one.
        const std::function<void()> frame = std::exchange(due, {});
        if (frame)
            frame();
    });
}

double RefreshClock::period() const {
    const QScreen* screen = window ? window->screen() : nullptr;
    const double rate = screen && screen->refreshRate() > 1 ? screen->refreshRate() : 60;
    return 1e9 / rate;
}

void RefreshClock::request(std::function<void()> frame) {
    due = std::move(frame);
    // The running timer keeps its time and will run the newer callback.
    if (timer.isActive())
        return;
    // At 60 Hz, 5 ms after a frame, 11.67 ms remain and the timer gets 12.
    const double wait = last.isValid() ? period() - double(last.nsecsElapsed()) : 0;
    // Whole milliseconds, rounded up, so that frames never come closer than a refresh.
    timer.start(int(std::ceil(std::max(0.0, wait) / 1e6)));
}

} // namespace vermo::ui
