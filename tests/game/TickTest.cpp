// One move of the vermo: stepping, collisions, eating, growth, the food's new cell and the score.

#include "BoardPicture.h"
#include "RowName.h"
#include "ScriptedRandom.h"

#include "game/Game.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace vermo::testing {
namespace {

// ---------------------------------------------------------------------------------------------
// Moves that do not end the game

struct MoveRow {
    const char* name;
    const char* before;
    int direction;
    std::vector<Cell> foodDraws; // the cells the food is drawn on after eating, in order
    TickResult result;
    const char* after;
};

class MoveTest : public ::testing::TestWithParam<MoveRow> {};

// Direction is set by hand and one Tick is made. Without food the chain keeps its length and the
// tail's cell is freed; on the food the head's step adds a square, so the tail stays where it was.
TEST_P(MoveTest, MovesTheHeadAndEitherGrowsOrBringsTheTailAlong) {
    const MoveRow& row = GetParam();
    ScriptedRandom random;
    random.QueueCells(row.foodDraws);
    Game game(random);
    ASSERT_NO_FATAL_FAILURE(FromPicture(game, row.before));
    game.Direction = row.direction;
    // Cleared beforehand, so that the check for true below shows Tick setting it.
    game.CanSteer = false;
    game.Score = 100;
    const int lengthBefore = game.Length;

    EXPECT_EQ(game.Tick(), row.result);

    EXPECT_EQ(Picture(game), Normalised(row.after));
    const bool ate = row.result == TickResult::Ate;
    EXPECT_EQ(game.Length, lengthBefore + (ate ? 1 : 0));
    // Length and the chain are kept separately and must change together.
    EXPECT_EQ(game.Length, static_cast<int>(game.Chain.size()));
    EXPECT_EQ(game.Score, 100 + (ate ? game.Speed : 0));
    EXPECT_TRUE(game.CanSteer) << "every move allows the next turn";
    EXPECT_FALSE(game.GameOver);
    EXPECT_EQ(random.Left(), 0u) << "queued food draws left unused";
}

// When the vermo eats on (4, 1), its tail stays on (1, 1), the length goes from 3 to 4 and the
// food moves to (2, 2) by one pair of draws. When a vermo of the same length moves to an empty (4,
// 1) instead, (1, 1) is freed and the square on (2, 1) becomes the tail.
INSTANTIATE_TEST_SUITE_P(
    , MoveTest,
    ::testing::Values(MoveRow{"moving right steps one column right",
                              R"(
        F . .
        . H .
        . . .)",
                              Right,
                              {},
                              TickResult::Moved,
                              R"(
        F . .
        . . H
        . . .)"},
                      MoveRow{"moving up steps one row up",
                              R"(
        F . .
        . H .
        . . .)",
                              Up,
                              {},
                              TickResult::Moved,
                              R"(
        F H .
        . . .
        . . .)"},
                      MoveRow{"moving left steps one column left",
                              R"(
        . . F
        . H .
        . . .)",
                              Left,
                              {},
                              TickResult::Moved,
                              R"(
        . . F
        H . .
        . . .)"},
                      MoveRow{"moving down steps one row down",
                              R"(
        F . .
        . H .
        . . .)",
                              Down,
                              {},
                              TickResult::Moved,
                              R"(
        F . .
        . . .
        . H .)"},
                      MoveRow{"a move without food frees the tail's cell",
                              R"(
        T o H . .
        . . . . F)",
                              Right,
                              {},
                              TickResult::Moved,
                              R"(
        . T o H .
        . . . . F)"},
                      MoveRow{"a move along the body keeps every other square in place",
                              R"(
        o o o .
        T . H .
        . . . F)",
                              Down,
                              {},
                              TickResult::Moved,
                              R"(
        T o o .
        . . o .
        . . H F)"},
                      MoveRow{"a move onto the food grows the vermo at the head",
                              R"(
        T o H F .
        . . . . .)",
                              Right,
                              {{2, 2}},
                              TickResult::Ate,
                              R"(
        T o o H .
        . F . . .)"}),
    RowName<MoveRow>);

// ---------------------------------------------------------------------------------------------
// Moves that end the game

struct CollisionRow {
    const char* name;
    const char* before;
    int direction;
    bool turnMadeBefore; // a turn was accepted since the last move, so CanSteer is clear
    Cell failed;         // the cell the head could not enter
};

class CollisionTest : public ::testing::TestWithParam<CollisionRow> {};

// A fatal Tick stores the failed position as the head, sets GameOver and stops the clock, and
// nothing else checked here may change: the tail is not brought along, no food is drawn, and
// CanSteer keeps its value, unlike after a move that succeeds.
TEST_P(CollisionTest, EndsTheGameAndChangesNothingButTheHeadCell) {
    const CollisionRow& row = GetParam();
    ScriptedRandom random; // a fatal move draws nothing
    Game game(random);
    ASSERT_NO_FATAL_FAILURE(FromPicture(game, row.before));
    game.Direction = row.direction;
    game.CanSteer = !row.turnMadeBefore;
    game.Score = 2700;
    // Columns and rows count from 1, so 0 and one past the size are the rim; on the 3 x 2 board of
    // the first row the failed cell (0, 2) has x < 1. A failed cell inside the grid keeps its
    // mark, since there the mark is what stops the head.
    const bool offTheGrid = row.failed.x < 1 || row.failed.y < 1 ||
                            row.failed.x > game.BoardWidth || row.failed.y > game.BoardHeight;
    if (offTheGrid) {
        // The wall is told by the head's position alone: even a cleared rim byte stops the move.
        game.Board.at(row.failed) = 0;
    }
    // Copied after the rim byte is changed, so the test's own change does not count as one made by
    // Tick.
    const Game before = game;

    EXPECT_EQ(game.Tick(), TickResult::Over);

    EXPECT_TRUE(game.GameOver);
    EXPECT_FALSE(game.ClockRunning());
    EXPECT_EQ(Head(game), row.failed);
    EXPECT_EQ(BoardBytes(game), BoardBytes(before));
    EXPECT_EQ(ChainCells(game), ChainCells(before));
    EXPECT_EQ(Food(game), Food(before));
    EXPECT_EQ(game.Score, before.Score);
    EXPECT_EQ(game.Length, before.Length);
    EXPECT_EQ(game.CanSteer, before.CanSteer);
    EXPECT_EQ(game.Direction, before.Direction);
    EXPECT_EQ(game.Paused, before.Paused);
}

// Entering the tail's cell is fatal although a plain move would free that cell: going from (1, 2)
// up to (1, 1), the old tail still counts when the head's target is tested. Freeing the tail
// before that test would turn this row into a normal move.
INSTANTIATE_TEST_SUITE_P(, CollisionTest,
                         ::testing::Values(CollisionRow{"a move off the left edge ends the game",
                                                        R"(
        . . F
        H . .)",
                                                        Left,
                                                        false,
                                                        {0, 2}},
                                           CollisionRow{"a move off the top edge ends the game",
                                                        R"(
        . H .
        . . F)",
                                                        Up,
                                                        false,
                                                        {2, 0}},
                                           CollisionRow{"a move off the right edge ends the game",
                                                        R"(
        . . .
        F T H)",
                                                        Right,
                                                        false,
                                                        {4, 2}},
                                           CollisionRow{"a move off the bottom edge ends the game",
                                                        R"(
        F . T
        . . H)",
                                                        Down,
                                                        false,
                                                        {3, 3}},
                                           CollisionRow{"a move into the tail's cell ends the game",
                                                        R"(
        T o .
        H o .
        . . F)",
                                                        Up,
                                                        false,
                                                        {1, 1}},
                                           CollisionRow{"a move into the body ends the game",
                                                        R"(
        o o .
        o H .
        T . F)",
                                                        Left,
                                                        false,
                                                        {1, 2}},
                                           CollisionRow{
                                               "a fatal move leaves a turn made before it used up",
                                               R"(
        T o .
        H o .
        . . F)",
                                               Up,
                                               true,
                                               {1, 1}}),
                         RowName<CollisionRow>);

// ---------------------------------------------------------------------------------------------
// Where the food goes after it is eaten

std::vector<Cell> Repeat(const std::vector<Cell>& cells, int times) {
    // Keeps the order within each round: two cells repeated twice come out as first, second,
    // first, second. With times at 0 the result is empty.
    std::vector<Cell> out;
    for (int i = 0; i < times; ++i)
        out.insert(out.end(), cells.begin(), cells.end());
    return out;
}

// Takes the first list by value and extends that copy, so the caller's list is left as it was.
std::vector<Cell> Then(std::vector<Cell> first, const std::vector<Cell>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

struct FoodRow {
    const char* name;
    const char* before;
    int direction;
    // The cells in the order they are drawn, refused ones included, and after a full run of
    // refusals the extra one whose cell goes unused.
    std::vector<Cell> draws;
    Cell food;
    const char* after;
};

class FoodTest : public ::testing::TestWithParam<FoodRow> {};

// A drawn cell is refused while it is marked or under the head, up to as many refusals as the
// board has cells. After that one more cell is drawn but not used, and a scan of the board places
// the food. The queue holds exactly the draws this takes, so one too few fails inside
// ScriptedRandom and one too many in the count of draws left.
TEST_P(FoodTest, PutsTheEatenFoodOnAFreeCellOtherThanTheHead) {
    const FoodRow& row = GetParam();
    ScriptedRandom random;
    random.QueueCells(row.draws);
    Game game(random);
    ASSERT_NO_FATAL_FAILURE(FromPicture(game, row.before));
    game.Direction = row.direction;

    EXPECT_EQ(game.Tick(), TickResult::Ate);

    EXPECT_EQ(Food(game), row.food);
    EXPECT_EQ(Picture(game), Normalised(row.after));
    EXPECT_EQ(random.Left(), 0u) << "every queued draw is made, the unused last one included";
    for (std::size_t i = 0; i < random.bounds.size(); ++i)
        EXPECT_EQ(random.bounds[i], i % 2 == 0 ? game.BoardWidth : game.BoardHeight)
            << "draw " << i << " alternates column and row";
}

// Board for the draws: the head eats on (3, 2), the tail stays on (1, 1).
constexpr const char* EatingRight = R"(
    T o .
    . H F
    . . .)";

// The scan counts the head's cell as free, while a draw on it is refused. In the row where the
// head eats on (3, 3), nine draws fail, the tenth on (1, 1) is not used although that cell is
// free, and the last free cell of the scan is (3, 3), so the food ends under the head. On the full
// 2 x 2 board four failures and one more draw lead to the same end, the head's cell being the one
// left.
INSTANTIATE_TEST_SUITE_P(
    , FoodTest,
    ::testing::Values(
        FoodRow{"a free drawn cell takes the food", EatingRight, Right, {{1, 3}}, {1, 3}, R"(
        T o .
        . o H
        F . .)"},
        FoodRow{"a cell under the body or the tail is drawn again",
                EatingRight,
                Right,
                {{2, 1}, {1, 1}, {3, 3}},
                {3, 3},
                R"(
        T o .
        . o H
        . . F)"},
        FoodRow{"the eaten cell under the head is drawn again",
                EatingRight,
                Right,
                {{3, 2}, {1, 2}},
                {1, 2},
                R"(
        T o .
        F o H
        . . .)"},
        // 3 x 3 = 9 failed draws, then one more whose free cell (3, 1) is not used; the free cells
        // are (2, 1) under the head, (3, 1) and (1, 3): the last in reading order is (1, 3), while
        // the last column by column would be (3, 1).
        FoodRow{"after as many failed draws as cells one more is drawn and the last free cell in "
                "reading order takes the food",
                R"(
        H F .
        o o o
        . T o)",
                Right,
                Then(Repeat({{2, 1}, {1, 1}, {3, 3}}, 3), {{3, 1}}),
                {1, 3},
                R"(
        o H .
        o o o
        F T o)"},
        FoodRow{"the scan leaves the food under the head when the head's cell is the last free one",
                R"(
        . T o
        o o o
        o H F)",
                Right,
                Then(Repeat({{3, 3}, {2, 2}, {1, 3}}, 3), {{1, 1}}),
                {3, 3},
                R"(
        . T o
        o o o
        o o H)"},
        FoodRow{"with no other free cell the food lands under the head",
                R"(
        T o
        F H)",
                Left,
                Then(Repeat({{1, 2}, {2, 1}}, 2), {{1, 1}}),
                {1, 2},
                R"(
        T o
        H o)"}),
    RowName<FoodRow>);

// After the vermo has filled the board the food lies under its head and every way out is closed.
struct FullBoardRow {
    const char* name;
    int direction;
    Cell failed;
};

class FullBoardTest : public ::testing::TestWithParam<FullBoardRow> {};

// The first Tick takes the head from (2, 2) left onto (1, 2) and fills the 2 x 2 board with four
// squares. The second must end the game in each direction: two lead into walls, one into the body
// and one into the tail, and the food under the head is not eaten again.
TEST_P(FullBoardTest, EndsTheGameAtTheNextMove) {
    const FullBoardRow& row = GetParam();
    ScriptedRandom random;
    // Four refusals for four cells and the extra draw, all on (1, 2), which is the head's new
    // cell.
    random.QueueCells(Then(Repeat({{1, 2}}, 4), {{1, 2}}));
    Game game(random);
    ASSERT_NO_FATAL_FAILURE(FromPicture(game, R"(
        T o
        F H)"));
    game.Direction = Left;
    ASSERT_EQ(game.Tick(), TickResult::Ate);
    ASSERT_EQ(Food(game), Head(game));

    // Assigned directly because Steer would refuse Right, the reverse of Left, and that case is
    // tried too.
    game.Direction = row.direction;
    EXPECT_EQ(game.Tick(), TickResult::Over);
    EXPECT_EQ(Head(game), row.failed);
    EXPECT_EQ(game.Length, 4);
}

INSTANTIATE_TEST_SUITE_P(, FullBoardTest,
                         ::testing::Values(FullBoardRow{"on into the wall", Left, {0, 2}},
                                           FullBoardRow{"up into the tail", Up, {1, 1}},
                                           FullBoardRow{"right into the body", Right, {2, 2}},
                                           FullBoardRow{"down into the wall", Down, {1, 3}}),
                         RowName<FullBoardRow>);

// ---------------------------------------------------------------------------------------------
// Score

struct ScoreRow {
    const char* name;
    int before;
    int speed;
    int after;
};

class ScoreTest : public ::testing::TestWithParam<ScoreRow> {};

// The head eats at (2, 1) and the next food is drawn on (3, 1), the one cell left free. The sum is
// capped at INT_MAX, and the vermo still grows when the score can no longer rise.
TEST_P(ScoreTest, AddsTheSpeedLevelForEveryFoodAndNeverWraps) {
    const ScoreRow& row = GetParam();
    ScriptedRandom random;
    random.QueueCell({3, 1});
    Game game(random);
    ASSERT_NO_FATAL_FAILURE(FromPicture(game, "H F ."));
    game.Direction = Right;
    game.Score = row.before;
    game.Speed = row.speed;

    EXPECT_EQ(game.Tick(), TickResult::Ate);
    EXPECT_EQ(game.Score, row.after);
    EXPECT_EQ(game.Length, 2);
}

// The two limit rows lie one apart: INT_MAX - 1000 plus 1000 reaches INT_MAX exactly, while
// INT_MAX - 999 plus 1000 would be one past it. That sum is signed overflow in an int, so the cap
// has to be decided before adding or in a wider type.
INSTANTIATE_TEST_SUITE_P(
    , ScoreTest,
    ::testing::Values(ScoreRow{"the default level adds 900", 0, 900, 900},
                      ScoreRow{"the slowest level adds 1", 5, 1, 6},
                      ScoreRow{"a score reaching the largest value exactly", INT_MAX - 1000, 1000,
                               INT_MAX},
                      ScoreRow{"a score that would pass the largest value stops there",
                               INT_MAX - 999, 1000, INT_MAX},
                      ScoreRow{"the largest score stays", INT_MAX, 1, INT_MAX}),
    RowName<ScoreRow>);

// Speed is read at the moment of eating, not when the game began or the food was placed: levels
// 900, 1 and 1000 bring the score to 900, 901 and 1901.
TEST(SpeedChangeTest, CountsTheSpeedLevelInForceWhenEachFoodIsEaten) {
    ScriptedRandom random;
    Game game(random);
    ASSERT_NO_FATAL_FAILURE(FromPicture(game, "H F . . ."));
    game.Direction = Right;
    struct Step {
        int speed;
        int score;
    };
    // The column of the food now on the board; it goes up by one before each draw, giving 3, 4 and
    // 5, the last column of the board.
    int column = 2;
    for (const Step step : {Step{900, 900}, Step{1, 901}, Step{1000, 1901}}) {
        // Queued before the Tick, because that Tick draws the next food's cell as soon as it eats.
        random.QueueCell({++column, 1}); // the next food lies just ahead
        game.Speed = step.speed;
        ASSERT_EQ(game.Tick(), TickResult::Ate);
        EXPECT_EQ(game.Score, step.score) << "eaten at level " << step.speed;
    }
    EXPECT_EQ(game.Length, 4);
}

} // namespace
} // namespace vermo::testing
