// The board grid, the start position and the pixel geometry of the board.

#include "BoardPicture.h"
#include "RowName.h"
#include "ScriptedRandom.h"

#include "game/Game.h"
#include "game/Geometry.h"
#include "game/Random.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

namespace vermo::testing {
namespace {

// ---------------------------------------------------------------------------------------------
// BuildBoard

struct BoardSize {
    const char* name;
    int columns;
    int rows;
};

class BuildBoardTest : public ::testing::TestWithParam<BoardSize> {};

TEST_P(BuildBoardTest, MarksTheRimAndFreesEveryPlayableCell) {
    const BoardSize& size = GetParam();
    ScriptedRandom random;
    Game game(random);
    game.BoardWidth = size.columns;
    game.BoardHeight = size.rows;
    game.BuildBoard();
    // Reads every byte from (0, 0) to (columns + 1, rows + 1): a grid laid out too small or
    // with columns and rows swapped fails here or under the address sanitizer.
    EXPECT_TRUE(FreshBoard(game));
}

INSTANTIATE_TEST_SUITE_P(, BuildBoardTest,
                         ::testing::Values(BoardSize{"the default 25 by 25 board", 25, 25},
                                           BoardSize{"a single cell", 1, 1},
                                           BoardSize{"a wide flat board 10 by 2", 10, 2},
                                           BoardSize{"a tall board one column wide", 1, 7}),
                         RowName<BoardSize>);

// A board built again starts fresh whatever the last game left on it, on the same size, whose
// memory may come back, and on another.
struct Size {
    int columns;
    int rows;
};

struct RebuildRow {
    const char* name;
    Size before;
    Size after;
};

class RebuildBoardTest : public ::testing::TestWithParam<RebuildRow> {};

TEST_P(RebuildBoardTest, FreesEveryCellTheLastGameMarked) {
    const RebuildRow& row = GetParam();
    ScriptedRandom random;
    Game game(random);
    game.BoardWidth = row.before.columns;
    game.BoardHeight = row.before.rows;
    game.BuildBoard();
    for (int y = 1; y <= row.before.rows; ++y)
        for (int x = 1; x <= row.before.columns; ++x)
            game.Board.at(x, y) = 1;
    game.ReleaseBoard();
    game.BoardWidth = row.after.columns;
    game.BoardHeight = row.after.rows;
    game.BuildBoard();
    EXPECT_TRUE(FreshBoard(game));
}

INSTANTIATE_TEST_SUITE_P(, RebuildBoardTest,
                         ::testing::Values(RebuildRow{"the same small board", {25, 25}, {25, 25}},
                                           RebuildRow{
                                               "the same large board", {1000, 300}, {1000, 300}},
                                           RebuildRow{"a smaller board", {40, 40}, {7, 3}},
                                           RebuildRow{"a larger board", {7, 3}, {40, 40}}),
                         RowName<RebuildRow>);

// Every cell of the grid is a byte of its own, whatever the board's shape.
class GridCellsTest : public ::testing::TestWithParam<BoardSize> {};

TEST_P(GridCellsTest, KeepsEveryCellApart) {
    const BoardSize& size = GetParam();
    Grid grid(size.columns, size.rows);
    const auto mark = [](int x, int y) {
        return static_cast<std::uint8_t>((x * 31 + y * 7) % 251 + 2);
    };
    for (int y = 0; y <= size.rows + 1; ++y)
        for (int x = 0; x <= size.columns + 1; ++x)
            grid.at(x, y) = mark(x, y);
    for (int y = 0; y <= size.rows + 1; ++y)
        for (int x = 0; x <= size.columns + 1; ++x)
            ASSERT_EQ(grid.at(Cell{x, y}), mark(x, y)) << "cell (" << x << ", " << y << ")";
    // Read a row at a time, whole and from inside its first block to inside its last.
    for (int y = 0; y <= size.rows + 1; ++y)
        for (const auto& [x0, x1] : {std::pair{0, size.columns + 1}, std::pair{1, size.columns}}) {
            std::vector<std::uint8_t> row(std::size_t(x1 - x0 + 1));
            grid.copyRow(x0, x1, y, row.data());
            for (int x = x0; x <= x1; ++x)
                ASSERT_EQ(row[std::size_t(x - x0)], mark(x, y))
                    << "cell (" << x << ", " << y << ") read in a row from " << x0;
        }
}

INSTANTIATE_TEST_SUITE_P(, GridCellsTest,
                         ::testing::Values(BoardSize{"a single cell", 1, 1},
                                           BoardSize{"wider than high", 17, 2},
                                           BoardSize{"higher than wide", 2, 17},
                                           BoardSize{"two columns of blocks", 10, 9},
                                           BoardSize{"the default board", 25, 25},
                                           BoardSize{"many blocks, the last ones cut", 70, 45},
                                           BoardSize{"many tiles, the last ones cut", 150, 150}),
                         RowName<BoardSize>);

// A large grid with a few cells marked far apart, on the rim's blocks, in tiles and in the blocks
// right of and below them: every cell reads back as it was written, alone and a row at a time, in
// the grid and in a copy, and every other cell as empty, whether its page was ever written or not.
TEST(GridMarksTest, ReadsAFewScatteredMarksAndNothingElse) {
    constexpr int columns = 1000;
    constexpr int rows = 700;
    Grid grid(columns, rows);
    const std::vector<Cell> marks = {{1, 1},     {2, 350},  {500, 3},   {8, 8},     {517, 123},
                                     {967, 647}, {968, 8},  {8, 648},   {999, 695}, {1000, 700}};
    std::vector<std::uint8_t> expected(std::size_t(columns + 2) * (rows + 2));
    const auto spot = [&](int x, int y) -> std::uint8_t& {
        return expected[std::size_t(y) * (columns + 2) + std::size_t(x)];
    };
    for (int y = 0; y <= rows + 1; ++y)
        for (int x = 0; x <= columns + 1; ++x)
            spot(x, y) = x == 0 || y == 0 || x == columns + 1 || y == rows + 1;
    for (std::size_t i = 0; i < marks.size(); ++i)
        grid.at(marks[i]) = spot(marks[i].x, marks[i].y) = std::uint8_t(i + 2);

    const Grid copy = grid;
    for (const Grid* g : {&std::as_const(grid), &copy}) {
        std::vector<std::uint8_t> row(std::size_t(columns + 2));
        for (int y = 0; y <= rows + 1; ++y) {
            g->copyRow(0, columns + 1, y, row.data());
            for (int x = 0; x <= columns + 1; ++x) {
                ASSERT_EQ(row[std::size_t(x)], spot(x, y)) << "cell (" << x << ", " << y << ")";
                ASSERT_EQ(g->at(x, y), spot(x, y)) << "cell (" << x << ", " << y << ")";
            }
        }
    }
}

// A vermo on a fresh large board reaches memory no move has touched, which the system must clear
// first, about once every 64 moves whichever way it runs.
struct RunRow {
    const char* name;
    Cell step;
};

class GridPagesTest : public ::testing::TestWithParam<RunRow> {};

TEST_P(GridPagesTest, ARunReachesANewPageAboutEvery64Moves) {
    Grid grid(2000, 2000);
    const Cell step = GetParam().step;
    constexpr int moves = 640;
    std::set<std::uintptr_t> pages;
    for (int i = 0; i < moves; ++i) {
        const Cell c{700 + i * step.x, 700 + i * step.y};
        pages.insert(reinterpret_cast<std::uintptr_t>(&grid.at(c)) / 4096);
    }
    // The run crosses at most one tile more than its length in tiles, a page each.
    EXPECT_LE(pages.size(), std::size_t(moves / 64 + 1));
}

INSTANTIATE_TEST_SUITE_P(, GridPagesTest,
                         ::testing::Values(RunRow{"down a column", {0, 1}},
                                           RunRow{"along a row", {1, 0}},
                                           RunRow{"up a column", {0, -1}}),
                         RowName<RunRow>);

// ---------------------------------------------------------------------------------------------
// PlaceStartPosition

struct StartRow {
    const char* name;
    int columns;
    int rows;
    Cell head;
    Cell foodDrawn;
};

class StartPositionTest : public ::testing::TestWithParam<StartRow> {};

TEST_P(StartPositionTest, PutsTheFirstSquareOnItsStartCellUnmarkedAndDrawsTheFoodOnce) {
    const StartRow& row = GetParam();
    ScriptedRandom random;
    random.QueueCell(row.foodDrawn);
    Game game(random);
    game.BoardWidth = row.columns;
    game.BoardHeight = row.rows;
    game.BuildBoard();
    game.PlaceStartPosition();

    EXPECT_EQ(Head(game), row.head);
    EXPECT_EQ(ChainCells(game), std::vector<Cell>{row.head});
    EXPECT_EQ(Food(game), row.foodDrawn);
    // The food's column is drawn over the columns, then its row over the rows.
    EXPECT_EQ(random.bounds, (std::vector<int>{row.columns, row.rows}));
    EXPECT_TRUE(FreshBoard(game)) << "the start cell is not marked";
}

INSTANTIATE_TEST_SUITE_P(
    , StartPositionTest,
    ::testing::Values(StartRow{"25 by 25 starts on the centre cell", 25, 25, {13, 13}, {2, 24}},
                      StartRow{
                          "an even width starts right of the centre line", 10, 7, {6, 4}, {10, 1}},
                      StartRow{"an even height starts below the centre line", 7, 2, {4, 2}, {7, 2}},
                      StartRow{"food may be drawn under the first square", 5, 5, {3, 3}, {3, 3}},
                      StartRow{"a single cell takes both head and food", 1, 1, {1, 1}, {1, 1}}),
    RowName<StartRow>);

// The first game of a run draws the food's column, its row, then the direction, all from the one
// seeded generator.
TEST(StartTest, DrawsFoodColumnThenRowThenDirectionFromTheSeededGenerator) {
    for (const std::uint32_t seed : {0u, 1u, 517u, 999u}) {
        SCOPED_TRACE(seed);
        Random random(seed);
        Random twin(seed);
        Game game(random);
        game.Start();

        const int foodX = twin.random(25) + 1;
        const int foodY = twin.random(25) + 1;
        const int direction = twin.random(4);
        EXPECT_EQ(Food(game), (Cell{foodX, foodY}));
        EXPECT_EQ(game.Direction, direction);
        EXPECT_EQ(Head(game), (Cell{13, 13}));
        EXPECT_EQ(ChainCells(game), std::vector<Cell>{Head(game)});
        EXPECT_EQ(game.Length, 1);
        EXPECT_TRUE(FreshBoard(game));
        EXPECT_TRUE(game.ClockRunning());
    }
}

// ---------------------------------------------------------------------------------------------
// Geometry

struct Look {
    std::int64_t border;
    std::int64_t square;
    std::int64_t gap;
};

constexpr Look Defaults{3, 14, 3};
constexpr std::int64_t IntMax = INT_MAX;

struct CellPixelRow {
    const char* name;
    Look look;
    Cell cell;
    std::int64_t left;
    std::int64_t top;
};

class CellPixelTest : public ::testing::TestWithParam<CellPixelRow> {};

TEST_P(CellPixelTest, PlacesTheSquareOfACellAndFindsTheCellBackFromIt) {
    const CellPixelRow& row = GetParam();
    const Geometry g{row.look.border, row.look.square, row.look.gap};
    EXPECT_EQ(g.cellStart(row.cell.x), row.left);
    EXPECT_EQ(g.cellStart(row.cell.y), row.top);
    EXPECT_EQ(g.cellAt(row.left), row.cell.x);
    EXPECT_EQ(g.cellAt(row.top), row.cell.y);
}

INSTANTIATE_TEST_SUITE_P(
    , CellPixelTest,
    ::testing::Values(CellPixelRow{"first cell at the defaults", Defaults, {1, 1}, 6, 6},
                      CellPixelRow{"last cell of the default board", Defaults, {25, 25}, 414, 414},
                      CellPixelRow{
                          "column and row apart at the defaults", Defaults, {2, 3}, 23, 40},
                      CellPixelRow{"square 20 with gap 1", {3, 20, 1}, {10, 5}, 193, 88},
                      CellPixelRow{"no border", {0, 14, 3}, {1, 2}, 3, 20},
                      CellPixelRow{"largest settings without overflow",
                                   {IntMax, IntMax, IntMax},
                                   {INT_MAX, INT_MAX},
                                   9223372028264841218,
                                   9223372028264841218}),
    RowName<CellPixelRow>);

struct BoardPixelsRow {
    const char* name;
    Look look;
    std::int64_t columns;
    std::int64_t rows;
    std::int64_t width;
    std::int64_t height;
    std::int64_t clientHeight;
};

class BoardPixelsTest : public ::testing::TestWithParam<BoardPixelsRow> {};

TEST_P(BoardPixelsTest, SizesTheBoardAndTheClientAreaBelowIt) {
    const BoardPixelsRow& row = GetParam();
    const Geometry g{row.look.border, row.look.square, row.look.gap};
    EXPECT_EQ(g.boardSide(row.columns), row.width);
    EXPECT_EQ(g.boardSide(row.rows), row.height);
    EXPECT_EQ(g.boardSide(row.rows) + StatusBarHeight, row.clientHeight);
}

INSTANTIATE_TEST_SUITE_P(
    , BoardPixelsTest,
    ::testing::Values(BoardPixelsRow{"the default board", Defaults, 25, 25, 434, 434, 453},
                      BoardPixelsRow{
                          "square 20 gap 1 on 10 by 5", {3, 20, 1}, 10, 5, 217, 112, 131},
                      BoardPixelsRow{"a single cell at the defaults", Defaults, 1, 1, 26, 26, 45},
                      BoardPixelsRow{"largest settings without overflow",
                                     {IntMax, IntMax, IntMax},
                                     IntMax,
                                     IntMax,
                                     9223372034707292159,
                                     9223372034707292159,
                                     9223372034707292159 + 19}),
    RowName<BoardPixelsRow>);

TEST(GridLinesTest, RunThroughTheMiddleOfEveryGap) {
    const Geometry defaults{3, 14, 3};
    EXPECT_EQ(defaults.lineAt(0), 4);
    EXPECT_EQ(defaults.lineAt(1), 21);
    EXPECT_EQ(defaults.lineAt(25), 429);
    // Line k lies in the gap before cell k + 1: between the end of cell k and the start of cell k
    // + 1.
    const Geometry wide{2, 20, 5};
    for (int k = 1; k <= 10; ++k) {
        EXPECT_GE(wide.lineAt(k), wide.cellStart(k) + wide.SquareSize) << k;
        EXPECT_LT(wide.lineAt(k), wide.cellStart(k + 1)) << k;
    }
}

// ---------------------------------------------------------------------------------------------
// BoardFits

struct FitsRow {
    const char* name;
    int border;
    int columns;
    int rows;
    int gap;
    int square;
    bool fits;
};

class BoardFitsTest : public ::testing::TestWithParam<FitsRow> {};

TEST_P(BoardFitsTest, TellsWhetherTheBoardCanBeBuiltAndShown) {
    const FitsRow& row = GetParam();
    EXPECT_EQ(BoardFits(row.border, row.columns, row.rows, row.gap, row.square), row.fits);
}

// The grid with its rim may take MaxBoardBytes = 2^28 bytes in blocks of 8 by 8: 16384 by 16384
// with the rim, so 16382 by 16382 cells, or a single row of 2^25 - 2 cells. Pixels set no bound:
// the window shows a board larger than the screen through a view.
INSTANTIATE_TEST_SUITE_P(
    , BoardFitsTest,
    ::testing::Values(
        FitsRow{"the defaults fit", 3, 25, 25, 3, 14, true},
        FitsRow{"a single cell without border fits", 0, 1, 1, 1, 1, true},
        FitsRow{"a negative border does not fit", -1, 25, 25, 3, 14, false},
        FitsRow{"no columns do not fit", 3, 0, 25, 3, 14, false},
        FitsRow{"no rows do not fit", 3, 25, 0, 3, 14, false},
        FitsRow{"negative columns do not fit", 3, -4, 25, 3, 14, false},
        FitsRow{"no gap does not fit", 3, 25, 25, 0, 14, false},
        FitsRow{"no square size does not fit", 3, 25, 25, 3, 0, false},
        FitsRow{"the largest grid of cells fits", 0, 16382, 16382, 1, 1, true},
        FitsRow{"one column more is too many cells", 0, 16383, 16382, 1, 1, false},
        FitsRow{"one row more is too many cells", 0, 16382, 16383, 1, 1, false},
        FitsRow{"the longest single row fits", 0, (1 << 25) - 2, 1, 1, 1, true},
        FitsRow{"one cell longer is too many cells", 0, (1 << 25) - 1, 1, 1, 1, false},
        FitsRow{"a million by three fits, whatever the look", 3, 1000000, 3, 1, 1, true},
        FitsRow{"a square larger than any screen fits", 0, 1, 1, 1, INT_MAX, true},
        FitsRow{"the largest border fits", INT_MAX, 1, 1, 1, 1, true},
        FitsRow{"the largest square and gap on the largest grid fit", INT_MAX, 16382, 16382,
                INT_MAX, INT_MAX, true},
        FitsRow{"the largest values everywhere do not fit", INT_MAX, INT_MAX, INT_MAX, INT_MAX,
                INT_MAX, false}),
    RowName<FitsRow>);

} // namespace
} // namespace vermo::testing
