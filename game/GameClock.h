#pragma once

#include <cstdint>

namespace vermo {

// Where the game reads the time for its beat: a monotonic clock in nanoseconds from any fixed
// origin. The window hands in the system's; tests hand in one they move by hand.
class MonotonicClock {
public:
    virtual ~MonotonicClock() = default;
    virtual std::int64_t nanoseconds() = 0;
};

// The count of moves the game clock owes. The timer that wakes the window is only a wake-up: it
// fires late, and at a 1 ms beat late enough that a move a firing loses a fifth of the moves. So
// the moves due are counted on the monotonic clock from the moment the count started, and every
// firing makes those that are due, up to a bound. Time is given in nanoseconds by the caller.
class GameClock {
public:
    // The most moves one firing makes: at the top speed, what a screen at 60 frames a second
    // shows between two frames anyway, so a batch never looks like a leap. A longer stall (the
    // machine asleep, a debugger) drops the rest and the count starts again, so the game never
    // rushes to make up for it.
    static constexpr int MaxMovesPerEvent = 16;

    // Another bound only to replay firing times against it (the move-rate benchmark).
    explicit GameClock(int most = MaxMovesPerEvent) : bound(most) {}

    // The count starts again at `now`: the next move is due one beat later.
    void restart(std::int64_t now, std::int64_t beat);
    // Drops every move due by `now` without changing the beat's phase.
    void forgive(std::int64_t now);
    // The moves due at `now` and not made yet, at most the bound, taken from the count.
    // More than the bound: the bound, and the count starts again at `now`. A beat other than the
    // one the count runs at (the speed changed behind its back) starts it again too, and the
    // firing, which came at the new beat, makes one move.
    int take(std::int64_t now, std::int64_t beat);

private:
    int bound;
    std::int64_t start = 0;
    std::int64_t beat = 0;
    std::int64_t counted = 0; // moves made or dropped since start
};

// A clock that never moves, for a game driven by Tick alone (tests, benchmarks, fuzzing): no
// firing ever finds a move due.
MonotonicClock& StillClock();

} // namespace vermo
