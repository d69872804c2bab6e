#pragma once

#include <functional>

namespace vermo::ui {

// When the screen shows its next picture. The window paints once a frame at most, whatever the
// game does in between; tests hand in a clock they move by hand.
class FrameClock {
public:
    virtual ~FrameClock() = default;
    // Asks for the next frame, at which `frame` runs once. Asks made before it comes are one: the
    // last `frame` given runs.
    virtual void request(std::function<void()> frame) = 0;
};

} // namespace vermo::ui
