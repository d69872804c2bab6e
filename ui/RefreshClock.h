#pragma once

#include "ui/FrameClock.h"

#include <QElapsedTimer>
#include <QTimer>

class QWidget;

namespace vermo::ui {

// Frames at the refresh rate of the screen `window` is on: a frame comes one refresh after the
// last at the soonest, and at the next turn of the event loop when the last is older than that,
// so a change after a quiet spell shows at once and a flood of them at the screen's own pace.
class RefreshClock final : public FrameClock {
public:
    explicit RefreshClock(QWidget* window);
    void request(std::function<void()> frame) override;

private:
    // Nanoseconds between two refreshes of the window's screen.
    double period() const;

    QWidget* window;
    QTimer timer;
    QElapsedTimer last;
    std::function<void()> due;
};

} // namespace vermo::ui
