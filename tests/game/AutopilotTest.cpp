// The demonstration: its start on the course, the serpentine course itself and how its games end.

#include "BoardPicture.h"
#include "RowName.h"
#include "ScriptedRandom.h"

#include "game/Autopilot.h"
#include "game/Game.h"
#include "game/Random.h"

#include <gtest/gtest.h>

#include <iomanip>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace vermo::testing {
namespace {

// A demonstration game on a fresh board of that size, with the food out of the way.
void StartDemonstration(Game& game, int columns, int rows) {
    // Mode and size have to be set before New, which starts the game from them. The food is parked
    // afterwards because New lays food of its own.
    game.DemoMode = true;
    game.PendingBoardWidth = columns;
    game.PendingBoardHeight = rows;
    game.New();
    ParkFood(game);
}

// The cell the autopilot will take the head to next.
Cell NextCell(const Game& game) {
    // The step is taken on a copy, so the direction and DemoTurnUp of the real game stay as they
    // are and its next Tick makes the same decision itself. A fresh 5 by 5 game has its head on
    // {3, 3} heading down, which gives {3, 4}.
    Game ahead = game;
    DemoStep(ahead);
    return Step(Head(game), ahead.Direction);
}

// Lays the food on the cell the head enters next, when that cell is free.
void FeedNext(Game& game) {
    // The course can lead off the grid or into the body, and then the food stays where it is. The
    // bounds are tested first so that the board is not asked about a cell outside it.
    const Cell next = NextCell(game);
    if (next.x >= 1 && next.y >= 1 && next.x <= game.BoardWidth && next.y <= game.BoardHeight &&
        game.Board.at(next) == 0) {
        game.FoodX = next.x;
        game.FoodY = next.y;
    }
}

// ---------------------------------------------------------------------------------------------
// Start state

struct DemoStartRow {
    const char* name;
    int columns;
    int rows;
    // The centre, counted from 1 as half the size plus one: 25 gives 13, 4 gives 3 and 7 gives 4.
    Cell head;
    // In these rows an even start column heads up and an odd one down: column 4 of 6 goes up,
    // column 3 of 5 goes down.
    int direction;
    // The row where a downward run in the inner columns turns. On an even width it is the bottom
    // row, 6 for 6 by 6; on an odd width the one above it, 24 for 25 by 25, as the bottom row is
    // kept for the way back.
    int lowRow;
};

class DemoStartTest : public ::testing::TestWithParam<DemoStartRow> {};

// Looks at the state right after New, before any Tick. DemoTurnUp starts out true so that the test
// shows New clearing it.
TEST_P(DemoStartTest, PutsTheNewGameOnTheCourse) {
    const DemoStartRow& row = GetParam();
    ScriptedRandom random;
    random.QueueCell({1, 1}); // the food; New draws no direction in the demonstration
    Game game(random);
    game.DemoMode = true;
    game.DemoTurnUp = true; // left over from an earlier demonstration
    game.PendingBoardWidth = row.columns;
    game.PendingBoardHeight = row.rows;

    game.New();

    EXPECT_EQ(Head(game), row.head);
    EXPECT_EQ(game.Direction, row.direction);
    EXPECT_EQ(game.DemoLowRow, row.lowRow);
    EXPECT_FALSE(game.DemoTurnUp);
    // One bound is recorded per draw, so exactly two entries mean that only the column and the row
    // of the food were drawn.
    EXPECT_EQ(random.bounds, (std::vector<int>{row.columns, row.rows}));
}

INSTANTIATE_TEST_SUITE_P(
    , DemoStartTest,
    ::testing::Values(
        DemoStartRow{"the default board heads down from the centre", 25, 25, {13, 13}, Down, 24},
        DemoStartRow{"6 by 6 heads up in an even column", 6, 6, {4, 4}, Up, 6},
        DemoStartRow{"5 by 5 heads down in an odd column", 5, 5, {3, 3}, Down, 4},
        DemoStartRow{"an even width with an odd start column heads down to the bottom row",
                     4,
                     7,
                     {3, 4},
                     Down,
                     7},
        DemoStartRow{"5 by 3 heads down to turn at row 2", 5, 3, {3, 2}, Down, 2},
        DemoStartRow{"one column wide heads down", 1, 5, {1, 3}, Down, 4}),
    RowName<DemoStartRow>);

// ---------------------------------------------------------------------------------------------
// The course, move by move

struct CourseRow {
    const char* name;
    int columns;
    int rows;
    // The start cell is not listed: on 5 by 5 the head starts on {3, 3} and the first entry is the
    // cell after one move.
    std::vector<Cell> cells; // the head's cells, move by move
    // The last-column cells where the step after a rightward move toggles DemoTurnUp.
    std::vector<Cell> turnUpToggles;
    // Empty when the course goes on. Otherwise the head still takes on this cell's coordinates,
    // even outside the grid, as with {4, 4} on a board of 3 rows.
    std::optional<Cell> failed; // the cell the move after the last one fails to enter
};

class CourseTest : public ::testing::TestWithParam<CourseRow> {};

// Follows the head and keeps its own account of DemoTurnUp, so a wrong toggle is reported at the
// very move where it happens.
TEST_P(CourseTest, LeadsTheHeadAlongTheSerpentine) {
    const CourseRow& row = GetParam();
    Random random(3);
    Game game(random);
    StartDemonstration(game, row.columns, row.rows);

    bool turnUp = false;
    for (std::size_t move = 0; move < row.cells.size(); ++move) {
        SCOPED_TRACE(::testing::Message() << "move " << move + 1);
        // Cell and direction are taken before the Tick, which changes both, because the toggle
        // depends on where the step was decided.
        const Cell from = Head(game);
        const bool cameRight = game.Direction == Right;
        ASSERT_EQ(game.Tick(), TickResult::Moved);
        EXPECT_EQ(Head(game), row.cells[move]);
        // The cell alone is not enough. On 5 by 5 the head reaches {5, 4} going down at move 7,
        // which toggles nothing, and going right at move 25, so move 26 sets the flag back.
        for (const Cell& toggle : row.turnUpToggles)
            turnUp ^= cameRight && from == toggle;
        EXPECT_EQ(game.DemoTurnUp, turnUp)
            << "after the step taken on " << ::testing::PrintToString(from);
    }
    if (row.failed) {
        EXPECT_EQ(game.Tick(), TickResult::Over);
        EXPECT_EQ(Head(game), *row.failed);
    }
    // Running off the grid ends the game but not the demonstration.
    EXPECT_TRUE(game.DemoMode);
}

// On 5 by 5 the first 20 moves bring the head back to {3, 3} heading up, the next 20 back to it
// heading down, so both halves have to be listed. With 3 rows the turning rows at the top and at
// the bottom are both row 2, which leaves no room for the serpentine.
INSTANTIATE_TEST_SUITE_P(
    , CourseTest,
    ::testing::Values(
        CourseRow{"5 by 5 runs two half-laps of 20 moves in one lap of 40",
                  5,
                  5,
                  {{3, 4}, {4, 4}, {4, 3}, {4, 2}, {5, 2}, {5, 3}, {5, 4}, {5, 5}, {4, 5}, {3, 5},
                   {2, 5}, {1, 5}, {1, 4}, {1, 3}, {1, 2}, {2, 2}, {2, 3}, {2, 4}, {3, 4}, {3, 3},
                   {3, 2}, {4, 2}, {4, 3}, {4, 4}, {5, 4}, {5, 3}, {5, 2}, {5, 1}, {4, 1}, {3, 1},
                   {2, 1}, {1, 1}, {1, 2}, {1, 3}, {1, 4}, {2, 4}, {2, 3}, {2, 2}, {3, 2}, {3, 3}},
                  {{5, 2}, {5, 4}},
                  std::nullopt},
        CourseRow{"5 by 3 turns down at (4, 2) and leaves the grid at the third move",
                  5,
                  3,
                  {{4, 2}, {4, 3}},
                  {},
                  Cell{4, 4}},
        CourseRow{"one column runs down, turns left at the bottom and hits the wall",
                  1,
                  5,
                  {{1, 4}, {1, 5}},
                  {},
                  Cell{0, 5}},
        CourseRow{
            "two rows turn down at the right and leave the grid", 4, 2, {{4, 2}}, {}, Cell{4, 3}}),
    RowName<CourseRow>);

// On an even width the course is one closed tour through every cell. The picture gives the move
// at which the head enters each cell, counted from the start cell (the last number).
struct TourRow {
    const char* name;
    int columns;
    int rows;
    const char* moves;
};

// Both the expected and the actual numbers are printed through this function, so the spacing of
// the raw strings does not matter and a failure shows two whole boards.
std::string NumberPicture(const std::vector<std::vector<int>>& numbers) {
    std::ostringstream out;
    for (const auto& row : numbers) {
        out << '\n';
        for (const int n : row)
            out << std::setw(3) << n;
    }
    return out.str();
}

// Empty lines are skipped because each raw string begins with a line break, which would otherwise
// count as a row.
std::vector<std::vector<int>> ParseNumbers(const char* picture) {
    std::vector<std::vector<int>> numbers;
    std::istringstream lines(picture);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream cells(line);
        std::vector<int> row;
        for (int n; cells >> n;)
            row.push_back(n);
        if (!row.empty())
            numbers.push_back(row);
    }
    return numbers;
}

class TourTest : public ::testing::TestWithParam<TourRow> {};

// Makes as many moves as the board has cells. As no cell may be entered twice, that proves every
// cell is visited.
TEST_P(TourTest, VisitsEveryCellOncePerLapAndComesBackHeadingTheSameWay) {
    const TourRow& row = GetParam();
    Random random(11);
    Game game(random);
    StartDemonstration(game, row.columns, row.rows);
    const Cell start = Head(game);
    const int startDirection = game.Direction;

    // Indexed by row and then column from 0, while the head counts from 1. A 0 marks a cell not
    // entered yet, so the moves are numbered from 1.
    std::vector<std::vector<int>> entered(row.rows, std::vector<int>(row.columns, 0));
    for (int move = 1; move <= row.columns * row.rows; ++move) {
        ASSERT_EQ(game.Tick(), TickResult::Moved) << "move " << move;
        int& cell = entered[game.HeadY - 1][game.HeadX - 1];
        EXPECT_EQ(cell, 0) << "entered twice: " << ::testing::PrintToString(Head(game));
        cell = move;
    }
    EXPECT_EQ(NumberPicture(entered), NumberPicture(ParseNumbers(row.moves)));
    // The last move has to close the tour: on 6 by 6 number 36 stands on the start cell {4, 4}.
    EXPECT_EQ(Head(game), start);
    EXPECT_EQ(game.Direction, startDirection);
    EXPECT_FALSE(game.DemoTurnUp);
}

// The two boards cover both ways to start: 6 by 6 sets off upwards from column 4, 4 by 4 downwards
// from column 3.
INSTANTIATE_TEST_SUITE_P(, TourTest,
                         ::testing::Values(TourRow{"6 by 6", 6, 6, R"(
        18 17 16 15 14 13
        19 28 29  2  3 12
        20 27 30  1  4 11
        21 26 31 36  5 10
        22 25 32 35  6  9
        23 24 33 34  7  8)"},
                                           TourRow{"4 by 4", 4, 4, R"(
         8  7  6  5
         9 14 15  4
        10 13 16  3
        11 12  1  2)"}),
                         RowName<TourRow>);

// ---------------------------------------------------------------------------------------------
// Period of the course

struct PeriodRow {
    const char* name;
    int columns;
    int rows;
    // On an even width the number of cells, 6 * 6 = 36. On an odd width two half-laps that each
    // leave out one row's worth of cells: 2 * 5 * 4 = 40 and 2 * 25 * 24 = 1200.
    int period;
};

class PeriodTest : public ::testing::TestWithParam<PeriodRow> {};

TEST_P(PeriodTest, ReturnsToTheSameCellDirectionAndHalfLapAfterOneLap) {
    const PeriodRow& row = GetParam();
    Random random(5);
    Game game(random);
    StartDemonstration(game, row.columns, row.rows);

    // The cell alone does not tell where in the lap the head is: on 5 by 5 it stands on {3, 3}
    // after 20 moves as well as after 40, but with another direction.
    struct Moment {
        Cell head;
        int direction;
        bool turnUp;
        bool operator==(const Moment&) const = default;
    };
    // Entry 0 is the start and entry n the state after n moves. Two laps are recorded so that each
    // moment of the first has its counterpart one period later.
    std::vector<Moment> moments{{Head(game), game.Direction, game.DemoTurnUp}};
    for (int move = 1; move <= 2 * row.period; ++move) {
        ASSERT_EQ(game.Tick(), TickResult::Moved) << "move " << move;
        moments.push_back({Head(game), game.Direction, game.DemoTurnUp});
    }
    // Rules out a shorter period: a course that repeated every 20 moves would also pass the
    // comparison of the two laps below.
    for (int move = 1; move < row.period; ++move)
        EXPECT_FALSE(moments[move] == moments[0]) << "back at the start after " << move << " moves";
    for (int move = 0; move <= row.period; ++move)
        EXPECT_TRUE(moments[move + row.period] == moments[move]) << "move " << move;
}

INSTANTIATE_TEST_SUITE_P(, PeriodTest,
                         ::testing::Values(PeriodRow{"6 by 6 every 36 moves", 6, 6, 36},
                                           PeriodRow{"5 by 5 every 40 moves", 5, 5, 40},
                                           PeriodRow{"the default board every 1200 moves", 25, 25,
                                                     1200}),
                         RowName<PeriodRow>);

// ---------------------------------------------------------------------------------------------
// How a demonstration ends

struct FullRow {
    const char* name;
    int columns;
    int rows;
};

class EvenWidthEndTest : public ::testing::TestWithParam<FullRow> {};

// Feeds the vermo on every move of the closed tour until it covers the board. The next cell is
// then the one the tail lies on, and entering it ends the game.
TEST_P(EvenWidthEndTest, FillsTheWholeBoardThenRunsIntoTheTail) {
    const FullRow& row = GetParam();
    Random random(42);
    Game game(random);
    StartDemonstration(game, row.columns, row.rows);
    // The first move takes the start square off its start cell, which the board does not mark.
    ASSERT_EQ(game.Tick(), TickResult::Moved);

    const int cells = row.columns * row.rows;
    // From length 1, one meal per move: on 6 by 6 moves 2 to 36 give 35 meals and so length 36.
    for (int move = 2; move <= cells; ++move) {
        FeedNext(game);
        ASSERT_EQ(game.Tick(), TickResult::Ate) << "move " << move;
        ASSERT_TRUE(ChainIsWhole(game)) << "move " << move;
    }
    ASSERT_EQ(game.Length, cells);
    EXPECT_EQ(Food(game), Head(game)) << "with no other free cell the food lies under the head";

    // Copied before the Tick, so the comparison does not depend on what the move does to the
    // chain.
    const Cell tail = game.Chain.front();
    EXPECT_EQ(game.Tick(), TickResult::Over);
    EXPECT_EQ(Head(game), tail);
    EXPECT_EQ(game.Length, cells);
}

INSTANTIATE_TEST_SUITE_P(, EvenWidthEndTest,
                         ::testing::Values(FullRow{"6 by 6", 6, 6}, FullRow{"4 by 4", 4, 4}),
                         RowName<FullRow>);

// On an odd width the cells of rows 2 and one above the bottom come round again soonest; a vermo
// shorter than that gap never meets itself, one as long meets itself within a lap.
struct OddRow {
    const char* name;
    int columns;
    int rows;
    // The number of moves after which a cell comes round again soonest. On 5 by 5 the head enters
    // {4, 2} at moves 4 and 22, which makes 18: a vermo of 17 has just left the cell, one of 18
    // still lies on it.
    int longest; // the longest vermo that never collides is one shorter
};

class OddWidthEndTest : public ::testing::TestWithParam<OddRow> {};

// Checks the limit from both sides: one short of it the vermo survives two laps, and with one more
// meal it has to collide within a lap.
TEST_P(OddWidthEndTest, RunsIntoItselfOnlyOnceLongEnough) {
    const OddRow& row = GetParam();
    Random random(8);
    Game game(random);
    StartDemonstration(game, row.columns, row.rows);
    const int lap = 2 * row.columns * (row.rows - 1);
    ASSERT_EQ(game.Tick(), TickResult::Moved);

    while (game.Length < row.longest - 1) {
        FeedNext(game);
        ASSERT_EQ(game.Tick(), TickResult::Ate) << "at length " << game.Length;
        ASSERT_TRUE(ChainIsWhole(game));
    }
    // Out of the way, the food cannot lengthen the vermo during the two laps that are to be made
    // at exactly this length.
    ParkFood(game);
    for (int move = 1; move <= 2 * lap; ++move) {
        ASSERT_EQ(game.Tick(), TickResult::Moved) << "length " << game.Length << ", move " << move;
        ASSERT_TRUE(ChainIsWhole(game)) << "move " << move;
    }

    FeedNext(game);
    ASSERT_EQ(game.Tick(), TickResult::Ate);
    ASSERT_EQ(game.Length, row.longest);
    ParkFood(game);
    int moves = 0;
    // Stops at the collision or after a lap, whichever comes first; GameOver then tells which it
    // was, so a vermo that goes on fails the test instead of hanging it.
    while (game.Tick() == TickResult::Moved && moves < lap)
        ++moves;
    EXPECT_TRUE(game.GameOver) << "still going a lap after reaching length " << row.longest;
    EXPECT_EQ(game.Length, row.longest);
}

INSTANTIATE_TEST_SUITE_P(, OddWidthEndTest,
                         ::testing::Values(OddRow{"5 by 5 at length 18", 5, 5, 18},
                                           OddRow{"the default board at length 578", 25, 25, 578}),
                         RowName<OddRow>);

// Uses the 5 by 3 board because its course leaves the grid at the third move, which makes a whole
// game short. One food cell is queued for each of the two games, off the course so that nothing is
// eaten.
TEST(DemonstrationModeTest, OutlastsGameOverAndNew) {
    ScriptedRandom random;
    random.QueueCell({1, 1});
    random.QueueCell({1, 1});
    Game game(random);
    game.DemoMode = true;
    game.PendingBoardWidth = 5;
    game.PendingBoardHeight = 3;

    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(::testing::Message() << "game " << round);
        // DemoMode is not set again for the second round, so the same start and the same end show
        // that it outlived the first game.
        game.New();
        EXPECT_EQ(game.Direction, Down);
        EXPECT_EQ(game.Tick(), TickResult::Moved);
        EXPECT_EQ(game.Tick(), TickResult::Moved);
        EXPECT_EQ(game.Tick(), TickResult::Over);
        EXPECT_EQ(Head(game), (Cell{4, 4}));
        EXPECT_TRUE(game.DemoMode);
    }
    EXPECT_EQ(random.bounds, (std::vector<int>{5, 3, 5, 3})) << "no direction drawn";
}

} // namespace
} // namespace vermo::testing
