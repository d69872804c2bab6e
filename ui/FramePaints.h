#pragma once

#include "ui/FrameClock.h"
#include "ui/RefreshClock.h"

#include <QPointer>
#include <QWidget>
#include <utility>
#include <vector>

namespace vermo::ui {

// Holds a window's repaints to the frames of a clock: what its widgets ask between two frames is
// painted at the next one, all of it in one paint, and nothing is painted without a frame.
class FramePaints : public QObject {
public:
    // Paced by the refresh rate of the screen `window` is on; owned by the window.
    explicit FramePaints(QWidget* window);

    // Another clock from now on, such as one a test moves by hand.
    void setClock(FrameClock& clock);
    // Repaints `rect` of `widget`, at the next frame.
    void update(QWidget* widget, const QRect& rect);
    // Whether something waits for the next frame.
    bool waiting() const { return !pending.empty(); }

private:
    void paint();

    RefreshClock refresh;
    FrameClock* clock = &refresh;
    // The rectangles each widget asked for, as they came: joining them into a region at each ask
    // would cost more than the move that asked.
    std::vector<std::pair<QPointer<QWidget>, std::vector<QRect>>> pending;
};

} // namespace vermo::ui
