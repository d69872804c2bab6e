/*
 * Counts whole beats since the start and hands out those not yet counted, so a late firing loses
 * nothing up to the bound.
 */
#include "game/GameClock.h"

#include <algorithm>

namespace vermo {

void GameClock::restart(std::int64_t now, std::int64_t newBeat) {
    start = now;
    beat = newBeat;
    counted = 0;
}

void GameClock::forgive(std::int64_t now) {
    if (beat > 0)
        counted = std::max(counted, (now - start) / beat);
}

int GameClock::take(std::int64_t now, std::int64_t currentBeat) {
    if (currentBeat != beat) {
        restart(now, currentBeat);
        return 1;
    }
    // With a beat of 10, start 0 and counted 2, time 47 gives 4 - 2 = 2 moves.
    const std::int64_t due = (now - start) / beat - counted;
    if (due <= 0)
        return 0;
    if (due > bound) {
        restart(now, beat);
        return bound;
    }
    counted += due;
    return int(due);
}

MonotonicClock& StillClock() {
    struct Still final : MonotonicClock {
        std::int64_t nanoseconds() override { return 0; }
    };
    static Still still;
    return still;
}

} // namespace vermo
