// Steering, pausing and starting a new game.

#include "BoardPicture.h"
#include "RowName.h"
#include "ScriptedRandom.h"

#include "game/Game.h"
#include "game/Random.h"

#include <gtest/gtest.h>

#include <string>

namespace vermo::testing {
namespace {

// ---------------------------------------------------------------------------------------------
// Steering

struct TurnRow {
    const char* name;
    int moving;
    int requested;
    bool taken;
};

class TurnTest : public ::testing::TestWithParam<TurnRow> {};

// Steer is called once with the turn still unused. A taken key must change Direction at once and
// clear CanSteer: moving Right, Up returns true and leaves Up. A refused key must leave both
// alone: moving Right, Left returns false, and a later key can still turn before the next move.
TEST_P(TurnTest, TakesOnlyAQuarterTurnAndIgnoresTheRestWithoutUsingUpTheTurn) {
    const TurnRow& row = GetParam();
    ScriptedRandom random;
    Game game(random);
    ASSERT_NO_FATAL_FAILURE(FromPicture(game, ". . .\n. H .\n. . ."));
    // Set directly, because going through Steer would spend the turn that the test is about.
    game.Direction = row.moving;

    EXPECT_EQ(game.Steer(row.requested), row.taken);
    EXPECT_EQ(game.Direction, row.taken ? row.requested : row.moving);
    EXPECT_EQ(game.CanSteer, !row.taken);
}

// All sixteen pairs of present and requested direction are listed. The eight across the line of
// movement are taken; the eight along it, the same or the reverse direction, are refused.
INSTANTIATE_TEST_SUITE_P(
    , TurnTest,
    ::testing::Values(TurnRow{"moving right up turns", Right, Up, true},
                      TurnRow{"moving right down turns", Right, Down, true},
                      TurnRow{"moving right right is ignored", Right, Right, false},
                      TurnRow{"moving right left is ignored", Right, Left, false},
                      TurnRow{"moving up left turns", Up, Left, true},
                      TurnRow{"moving up right turns", Up, Right, true},
                      TurnRow{"moving up up is ignored", Up, Up, false},
                      TurnRow{"moving up down is ignored", Up, Down, false},
                      TurnRow{"moving left up turns", Left, Up, true},
                      TurnRow{"moving left down turns", Left, Down, true},
                      TurnRow{"moving left left is ignored", Left, Left, false},
                      TurnRow{"moving left right is ignored", Left, Right, false},
                      TurnRow{"moving down left turns", Down, Left, true},
                      TurnRow{"moving down right turns", Down, Right, true},
                      TurnRow{"moving down down is ignored", Down, Down, false},
                      TurnRow{"moving down up is ignored", Down, Up, false}),
    RowName<TurnRow>);

// Keys and moves in the order they come. '>' '^' '<' 'v' are the arrow keys, 'p' the Pause
// command, '|' a beat of the game clock, which moves the vermo only while the clock runs.
struct SteeringRow {
    const char* name;
    bool demo;
    int moving;
    const char* script;
    int direction;
    Cell head;
    bool canSteer;
};

class SteeringTest : public ::testing::TestWithParam<SteeringRow> {};

// The head starts at (3, 3) and each character acts in turn. For "^<|" Up is taken and clears
// CanSteer, Left is refused, and the beat moves the head to (3, 2) and sets CanSteer again. With
// "^|<|" the beat in between lets Left be taken too, so the head ends on (2, 2).
TEST_P(SteeringTest, AllowsOneTurnPerMove) {
    const SteeringRow& row = GetParam();
    ScriptedRandom random;
    Game game(random);
    ASSERT_NO_FATAL_FAILURE(FromPicture(game, R"(
        . . . . .
        . . . . .
        . . H . .
        . . . . .
        . . . . .)"));
    // In demo mode Steer must ignore the keys without clearing CanSteer: after "^v" the direction
    // is still Right and the turn still unused.
    game.DemoMode = row.demo;
    game.Direction = row.moving;

    for (const char c : std::string(row.script)) {
        switch (c) {
        case '>':
            game.Steer(Right);
            break;
        case '^':
            game.Steer(Up);
            break;
        case '<':
            game.Steer(Left);
            break;
        case 'v':
            game.Steer(Down);
            break;
        case 'p':
            game.Pause();
            break;
        case '|':
            // The test plays the clock's part, so it asks ClockRunning before each Tick. In
            // "p^|p|" the first beat is skipped, but the turn made during the pause is kept, and
            // the second beat moves the head up to (3, 2).
            if (game.ClockRunning()) {
                // Eating or crashing would change what later keys mean, so anything but a plain
                // move stops the case here.
                ASSERT_EQ(game.Tick(), TickResult::Moved);
            }
            break;
        default:
            FAIL() << "unknown step '" << c << "'";
        }
    }
    EXPECT_EQ(game.Direction, row.direction);
    EXPECT_EQ(Head(game), row.head);
    EXPECT_EQ(game.CanSteer, row.canSteer);
}

INSTANTIATE_TEST_SUITE_P(
    , SteeringTest,
    ::testing::Values(
        SteeringRow{
            "up then left before a move turns up only", false, Right, "^<|", Up, {3, 2}, true},
        SteeringRow{"the key of the present direction leaves the turn unused",
                    false,
                    Right,
                    ">^",
                    Up,
                    {3, 3},
                    false},
        SteeringRow{"the key of the opposite direction leaves the turn unused",
                    false,
                    Right,
                    "<v",
                    Down,
                    {3, 3},
                    false},
        SteeringRow{"a move allows the next turn", false, Right, "^|<|", Left, {2, 2}, true},
        SteeringRow{"a turn made while paused is used by the first move after the pause",
                    false,
                    Right,
                    "p^|p|",
                    Up,
                    {3, 2},
                    true},
        SteeringRow{"no key turns the demonstration", true, Right, "^v", Right, {3, 3}, true}),
    RowName<SteeringRow>);

// ---------------------------------------------------------------------------------------------
// Pause, game over and New

enum class State { Running, Paused, Over };
enum class Event { PauseCommand, FatalMove, NewCommand };

struct TransitionRow {
    const char* name;
    State from;
    Event event;
    State to;
};

// googletest finds this overload by argument-dependent lookup and prints the word instead of the
// raw value when two states differ.
void PrintTo(State state, std::ostream* os) {
    *os << (state == State::Running ? "running" : state == State::Paused ? "paused" : "over");
}

// Folds three flags into one state and checks that they agree: the clock runs exactly when the
// game is neither paused nor over, and those two never hold together. Another mix, such as a
// stopped clock with both flags clear, is recorded as a failure.
State StateOf(const Game& game) {
    const bool running = game.ClockRunning();
    if (running && !game.Paused && !game.GameOver)
        return State::Running;
    if (!running && game.Paused && !game.GameOver)
        return State::Paused;
    if (!running && !game.Paused && game.GameOver)
        return State::Over;
    ADD_FAILURE() << "no such state: clock " << running << ", paused " << game.Paused << ", over "
                  << game.GameOver;
    return State::Running;
}

class TransitionTest : public ::testing::TestWithParam<TransitionRow> {};

// A real generator serves here because no draw can change the outcome: on one cell the food can
// lie only on (1, 1), and each direction leads into a wall. The starting state is reached through
// New, Pause and Tick, not by setting flags.
TEST_P(TransitionTest, MovesBetweenRunningPausedAndOver) {
    const TransitionRow& row = GetParam();
    Random random(7);
    Game game(random);
    // On a single cell every move ends the game.
    game.PendingBoardWidth = game.PendingBoardHeight = 1;
    game.New();
    if (row.from == State::Paused)
        game.Pause();
    if (row.from == State::Over) {
        ASSERT_EQ(game.Tick(), TickResult::Over);
    }
    ASSERT_EQ(StateOf(game), row.from);

    switch (row.event) {
    // Pause is a toggle: the command that brought a game into Paused also takes it out, and it
    // must leave a finished game as it is.
    case Event::PauseCommand:
        game.Pause();
        break;
    case Event::FatalMove:
        ASSERT_EQ(game.Tick(), TickResult::Over);
        break;
    case Event::NewCommand:
        game.New();
        break;
    }
    EXPECT_EQ(StateOf(game), row.to);
}

INSTANTIATE_TEST_SUITE_P(
    , TransitionTest,
    ::testing::Values(
        TransitionRow{"pause stops a running game", State::Running, Event::PauseCommand,
                      State::Paused},
        TransitionRow{"pause again resumes it", State::Paused, Event::PauseCommand, State::Running},
        TransitionRow{"a fatal move ends a running game", State::Running, Event::FatalMove,
                      State::Over},
        TransitionRow{"pause does nothing once the game is over", State::Over, Event::PauseCommand,
                      State::Over},
        TransitionRow{"new restarts a running game", State::Running, Event::NewCommand,
                      State::Running},
        TransitionRow{"new ends the pause", State::Paused, Event::NewCommand, State::Running},
        TransitionRow{"new after game over runs again", State::Over, Event::NewCommand,
                      State::Running}),
    RowName<TransitionRow>);

// The last game ends with six squares, a score of 2700, GameOver set and CanSteer clear, so these
// differ from their fresh values and a forgotten reset in New shows.
TEST(NewGameTest, StartsAFreshGameOnThePendingSize) {
    ScriptedRandom random;
    Game game(random);
    ASSERT_NO_FATAL_FAILURE(FromPicture(game, R"(
        . . . . .
        T o o . .
        . . o o H
        . . . . F
        . . . . .)"));
    game.Score = 2700;
    game.Speed = 500;
    game.Direction = Up;
    // From (5, 3) the turn to the right makes the next move leave the board at column 6. A fatal
    // move does not give the turn back, so CanSteer is still clear when New is called.
    ASSERT_TRUE(game.Steer(Right));
    ASSERT_EQ(game.Tick(), TickResult::Over); // over, with the turn used up
    game.PendingBoardWidth = 6;
    game.PendingBoardHeight = 4;
    random.QueueCell({2, 3}); // food
    random.Queue(Left);       // direction

    game.New();

    EXPECT_EQ(game.BoardWidth, 6);
    EXPECT_EQ(game.BoardHeight, 4);
    EXPECT_EQ(Picture(game), Normalised(R"(
        . . . . . .
        . . . . . .
        . F . h . .
        . . . . . .)"))
        << "h: the start square on its unmarked start cell";
    EXPECT_TRUE(FreshBoard(game)) << "every playable cell free, the head's included";
    // The start cell is half the size, rounded down, plus one in each direction: 6 / 2 + 1 = 4 and
    // 4 / 2 + 1 = 3.
    EXPECT_EQ(ChainCells(game), (std::vector<Cell>{{4, 3}}));
    EXPECT_EQ(game.Length, 1);
    EXPECT_EQ(game.Score, 0);
    EXPECT_EQ(game.Direction, Left);
    EXPECT_TRUE(game.CanSteer);
    EXPECT_FALSE(game.GameOver);
    EXPECT_TRUE(game.ClockRunning());
    // New makes exactly three draws in this order: the food's column from 6, its row from 4, and a
    // direction from 4. Another order would give the queued values to the wrong uses.
    EXPECT_EQ(random.bounds, (std::vector<int>{6, 4, 4}));
    EXPECT_EQ(game.Speed, 500) << "New changes no setting";
    EXPECT_EQ(game.PendingBoardWidth, 6);
    EXPECT_EQ(game.PendingBoardHeight, 4);
}

// A new game on an unchanged board clears it whole or, for a chain short beside the board, cell by
// cell; either way no cell of the last game stays marked.
struct SameBoardRow {
    const char* name;
    int side;
};

class SameBoardTest : public ::testing::TestWithParam<SameBoardRow> {};

// The first game must leave marks behind for the second New to remove. On side 6 the head starts
// at (4, 4), eats at columns 5 and 6 and fails at 7; on side 100 it starts at (51, 51), eats at 52
// and 53 and fails at 101.
TEST_P(SameBoardTest, NewGameLeavesEveryCellFree) {
    const int side = GetParam().side;
    const int centre = side / 2 + 1;
    ScriptedRandom random;
    Game game(random);
    game.PendingBoardWidth = game.PendingBoardHeight = side;
    random.QueueCell({centre + 1, centre}); // food right beside the head
    random.Queue(Right);
    game.New();
    // Eat twice on the way, then run into the wall.
    random.QueueCells({{centre + 2, centre}, {1, 1}});
    // Needs no bound of its own because the head goes right at every Tick and must reach the wall:
    // on the third Tick for side 6, on the fiftieth for side 100.
    while (game.Tick() != TickResult::Over) {
    }
    ASSERT_EQ(game.Length, 3);
    random.QueueCell({1, side});
    random.Queue(Down);

    game.New();

    EXPECT_TRUE(FreshBoard(game)) << "every playable cell free, the rim marked";
    EXPECT_EQ(ChainCells(game), (std::vector<Cell>{{centre, centre}}));
    EXPECT_EQ(game.FoodX, 1);
    EXPECT_EQ(game.FoodY, side);
    EXPECT_EQ(game.Length, 1);
}

INSTANTIATE_TEST_SUITE_P(, SameBoardTest,
                         ::testing::Values(SameBoardRow{"small board built anew", 6},
                                           SameBoardRow{"large board cleared by the chain", 100}),
                         RowName<SameBoardRow>);

// The start cell is not marked while the start square stands on it.
struct FirstMovesRow {
    const char* name;
    Cell food;
    std::vector<Cell> foodDraws;
    const char* afterFirst;
    const char* afterSecond;
};

class FirstMovesTest : public ::testing::TestWithParam<FirstMovesRow> {};

// Draws are queued in the order of use: New takes the food's cell and the direction, then a Tick
// that eats takes the next food's cell. If the first move eats at (4, 3), the start cell (3, 3)
// becomes the tail and has to be marked then; the second move frees it again.
TEST_P(FirstMovesTest, LeaveTheStartCellFreeOnceTheStartSquareHasLeftIt) {
    const FirstMovesRow& row = GetParam();
    ScriptedRandom random;
    random.QueueCell(row.food);
    random.Queue(Right);
    random.QueueCells(row.foodDraws);
    Game game(random);
    game.PendingBoardWidth = game.PendingBoardHeight = 5;
    game.New();

    game.Tick();
    EXPECT_EQ(Picture(game), Normalised(row.afterFirst));
    game.Tick();
    EXPECT_EQ(Picture(game), Normalised(row.afterSecond));
    EXPECT_EQ(random.Left(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    , FirstMovesTest,
    ::testing::Values(FirstMovesRow{"a first move without food frees the start cell",
                                    {1, 1},
                                    {},
                                    R"(
        F . . . .
        . . . . .
        . . . H .
        . . . . .
        . . . . .)",
                                    R"(
        F . . . .
        . . . . .
        . . . . H
        . . . . .
        . . . . .)"},
                      FirstMovesRow{
                          "a first move onto the food marks the start square's cell as the tail",
                          {4, 3},
                          {{1, 5}},
                          R"(
        . . . . .
        . . . . .
        . . T H .
        . . . . .
        F . . . .)",
                          R"(
        . . . . .
        . . . . .
        . . . T H
        . . . . .
        F . . . .)"}),
    RowName<FirstMovesRow>);

// Regression: while the first square stood on its unmarked start cell, a vermo fed from its
// first move could have the food drawn under its own tail and then run through it.
TEST(FedFromTheFirstMoveTest, CannotEnterItsOwnStartSquare) {
    ScriptedRandom random;
    random.QueueCell({2, 1}); // the first food, right above the start cell (2, 2)
    random.Queue(Up);
    Game game(random);
    game.PendingBoardWidth = game.PendingBoardHeight = 2;
    game.New();

    random.QueueCells({{2, 2}, {1, 1}}); // the start cell is refused, (1, 1) taken
    ASSERT_EQ(game.Tick(), TickResult::Ate);
    EXPECT_EQ(Food(game), (Cell{1, 1}));

    // The head goes round the board by way of (1, 1) and (1, 2) and eats on both, so the tail
    // never leaves the start cell (2, 2).
    ASSERT_TRUE(game.Steer(Left));
    random.QueueCell({1, 2});
    ASSERT_EQ(game.Tick(), TickResult::Ate);

    ASSERT_TRUE(game.Steer(Down));
    // A 2 x 2 board allows four failed tries, and one further cell is drawn before drawing is
    // given up, which makes five pairs.
    random.QueueCells({{1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}}); // the board is full: all fail
    ASSERT_EQ(game.Tick(), TickResult::Ate);
    EXPECT_EQ(game.Length, 4);

    ASSERT_TRUE(game.Steer(Right));
    // The last turn leads from (1, 2) into the tail on (2, 2), which has to count as occupied.
    EXPECT_EQ(game.Tick(), TickResult::Over);
    EXPECT_EQ(Head(game), (Cell{2, 2}));
    EXPECT_EQ(game.Length, 4);
    EXPECT_EQ(random.Left(), 0u);
}

struct SingleCellRow {
    const char* name;
    int direction;
    Cell failed;
};

class SingleCellTest : public ::testing::TestWithParam<SingleCellRow> {};

TEST_P(SingleCellTest, EndsAtTheFirstMoveWhateverTheDirection) {
    const SingleCellRow& row = GetParam();
    // random(1) can give nothing but 0, so the food's column and row are both drawn as 0; the
    // third draw is the direction.
    ScriptedRandom random{0, 0, row.direction};
    Game game(random);
    game.PendingBoardWidth = game.PendingBoardHeight = 1;
    game.New();
    ASSERT_EQ(Head(game), (Cell{1, 1}));
    ASSERT_EQ(Food(game), (Cell{1, 1}));
    ASSERT_EQ(game.Direction, row.direction);

    // The food under the head is not eaten by a move that leaves its cell, so the length stays 1.
    EXPECT_EQ(game.Tick(), TickResult::Over);
    EXPECT_EQ(Head(game), row.failed);
    EXPECT_EQ(game.Length, 1);
}

INSTANTIATE_TEST_SUITE_P(, SingleCellTest,
                         ::testing::Values(SingleCellRow{"right", Right, {2, 1}},
                                           SingleCellRow{"up", Up, {1, 0}},
                                           SingleCellRow{"left", Left, {0, 1}},
                                           SingleCellRow{"down", Down, {1, 2}}),
                         RowName<SingleCellRow>);

struct IntervalRow {
    const char* name;
    int speed;
    int milliseconds;
};

class TimerIntervalTest : public ::testing::TestWithParam<IntervalRow> {};

// The three rows agree with 1001 minus the level: 900 gives 101. The interval is read straight
// after Speed is set, with no New or restart of the clock in between.
TEST_P(TimerIntervalTest, ShortensWithTheSpeedLevel) {
    ScriptedRandom random;
    Game game(random);
    game.Speed = GetParam().speed;
    EXPECT_EQ(game.TimerInterval(), GetParam().milliseconds);
}

INSTANTIATE_TEST_SUITE_P(, TimerIntervalTest,
                         ::testing::Values(IntervalRow{"the default level waits 101 ms", 900, 101},
                                           IntervalRow{"the top level waits 1 ms", 1000, 1},
                                           IntervalRow{"the lowest level waits a second", 1, 1000}),
                         RowName<IntervalRow>);

} // namespace
} // namespace vermo::testing
