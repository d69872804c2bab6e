// A frame clock moved by hand: the window paints only when the test says a frame has come.
#pragma once

#include "ui/FrameClock.h"

#include <functional>
#include <utility>

namespace vermo::test {

struct HandFrameClock final : ui::FrameClock {
    std::function<void()> due;
    void request(std::function<void()> frame) override { due = std::move(frame); }
    // One frame; false when none was asked for.
    bool frame() {
        const std::function<void()> f = std::exchange(due, {});
        if (f)
            f();
        return bool(f);
    }
};

} // namespace vermo::test
