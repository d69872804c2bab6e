// The game clock's beat: each firing of the window's timer makes the moves due on the clock since
// the count started, up to a bound, each a whole tick.

#include "BoardPicture.h"
#include "RowName.h"
#include "ScriptedRandom.h"

#include "game/Game.h"
#include "game/GameClock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace vermo::testing {
namespace {

// A clock the test moves by hand.
struct HandClock final : MonotonicClock {
    std::int64_t now = 0;
    std::int64_t nanoseconds() override { return now; }
};

// 16 columns, 5 rows, the head on the left edge of row 4, nothing in the way.
constexpr const char* Open = R"(
    . . . . . . . . . . . . . . . .
    . . . . . . . . . . . . . . . .
    . . . . . . . . . . . . . . . .
    H . . . . . . . . . . . . . . .
    . . . . . . . . . . . . . . . .)";

// Room for a whole batch and more.
constexpr const char* Wide = R"(
    . . . . . . . . . . . . . . . . . . . . . . . .
    . . . . . . . . . . . . . . . . . . . . . . . .
    . . . . . . . . . . . . . . . . . . . . . . . .
    H . . . . . . . . . . . . . . . . . . . . . . .
    . . . . . . . . . . . . . . . . . . . . . . . .)";

// Two cells of room before the wall on the right.
constexpr const char* NearTheWall = R"(
    . . . . . .
    T o o H . .
    . . . . . .)";

// What happens, in order, separated by blanks; a step with "@t" happens t milliseconds after the
// clock's count started:
//   @t    a firing of the timer, which makes the moves due (the moves it made are recorded)
//   ^ v < >  an arrow key
//   p@t   the Pause command
//   n@t   the New command (a game on the same board, the head in the middle, moving right)
//   s@t   the speed level set to the default, 900, without telling the clock
struct BeatRow {
    const char* name;
    const char* picture;
    int speed;
    const char* script;
    const char* moves; // per firing
    Cell head;
    int direction;
    bool over;
};

class BeatTest : public ::testing::TestWithParam<BeatRow> {};

TEST_P(BeatTest, MakesTheMovesDueOnTheClockEachAWholeTick) {
    const BeatRow& row = GetParam();
    ScriptedRandom random;
    HandClock clock;
    Game game(random, clock);
    ASSERT_NO_FATAL_FAILURE(FromPicture(game, row.picture));
    game.Speed = row.speed;
    game.Direction = Right;
    game.RestartClock();

    std::string moves;
    std::istringstream steps(row.script);
    for (std::string step; steps >> step;) {
        const std::size_t at = step.find('@');
        if (at != std::string::npos)
            clock.now = std::llround(std::stod(step.substr(at + 1)) * 1e6);
        switch (step[0]) {
        case '@': {
            const int made = game.ClockEvent([&] { return game.Tick(); });
            moves += (moves.empty() ? "" : " ") + std::to_string(made);
            break;
        }
        case '^':
            game.Steer(Up);
            break;
        case 'v':
            game.Steer(Down);
            break;
        case '<':
            game.Steer(Left);
            break;
        case '>':
            game.Steer(Right);
            break;
        case 'p':
            game.Pause();
            break;
        case 'n':
            random.QueueCell({1, 1}); // food
            random.Queue(Right);      // direction
            game.New();
            ParkFood(game);
            break;
        case 's':
            game.Speed = 900;
            break;
        default:
            FAIL() << "unknown step " << step;
        }
    }
    EXPECT_EQ(moves, row.moves);
    EXPECT_EQ(Head(game), row.head);
    EXPECT_EQ(game.Direction, row.direction);
    EXPECT_EQ(game.GameOver, row.over);
    if (!row.over) {
        EXPECT_TRUE(ChainIsWhole(game));
    }
}

INSTANTIATE_TEST_SUITE_P(
    , BeatTest,
    ::testing::Values(
        BeatRow{"a firing before the first beat makes no move", Open, 1000, "@0.9", "0", {1, 4},
                Right, false},
        BeatRow{"a firing a little late on each beat makes one move", Open, 1000,
                "@1 @2.05 @3.7 @4", "1 1 1 1", {5, 4}, Right, false},
        BeatRow{"a firing held up makes the moves it missed", Open, 1000, "@1 @4.2", "1 3",
                {5, 4}, Right, false},
        BeatRow{"a firing soon after a late one waits for the next beat", Open, 1000,
                "@3.9 @3.95 @4", "3 0 1", {5, 4}, Right, false},
        BeatRow{"a firing owed exactly the bound makes them all and keeps the beat", Wide, 1000,
                "@16.5 @17", "16 1", {18, 4}, Right, false},
        BeatRow{"a longer stall makes the bound and the count starts again", Wide, 1000,
                "@22.5 @23 @23.5", "16 0 1", {18, 4}, Right, false},
        BeatRow{"a collision in the middle of a batch is its last move", NearTheWall, 1000,
                "@4 @5", "3 0", {7, 2}, Right, true},
        BeatRow{"a turn key before a batch turns its first move, and a second key waits",
                Open, 1000, "@1 ^ > @3", "1 2", {2, 2}, Up, false},
        BeatRow{"a move of a batch lets the next key turn", Open, 1000, "^ @2 > @3", "2 1",
                {2, 2}, Right, false},
        BeatRow{"pause stops the count and its end starts it again", Open, 1000,
                "@1 p@1.5 @5 p@6.3 @7 @7.3", "1 0 0 1", {3, 4}, Right, false},
        BeatRow{"a new game drops the moves owed and keeps the beat", Open, 1000,
                "@1 n@3.5 @4 @5", "1 1 1", {11, 3}, Right, false},
        BeatRow{"a new game while paused starts the count again", Open, 1000,
                "p@0.5 n@2.2 @3 @3.2", "0 1", {10, 3}, Right, false},
        BeatRow{"a new game after the game ended starts the count again", NearTheWall, 1000,
                "@4 n@4.5 @5 @5.5", "3 0 1", {5, 2}, Right, false},
        BeatRow{"at the default speed each firing makes one move, late or not", Open, 900,
                "@101.2 @202.9 @303.1 @495 @505.5 @606.1", "1 1 1 1 1 1", {7, 4}, Right, false},
        BeatRow{"at the default speed a firing held up past a beat makes the move it missed",
                Open, 900, "@101 @303.5", "1 2", {4, 4}, Right, false},
        BeatRow{"a speed set behind the clock's back starts the count again with one move",
                Open, 1000, "@1 s@1.5 @102 @203", "1 1 1", {4, 4}, Right, false}),
    RowName<BeatRow>);

} // namespace
} // namespace vermo::testing
