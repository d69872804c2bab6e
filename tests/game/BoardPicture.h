#pragma once

#include "game/Game.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace vermo {

inline void PrintTo(const Cell& cell, std::ostream* os) {
    *os << '(' << cell.x << ", " << cell.y << ')';
}

inline void PrintTo(TickResult result, std::ostream* os) {
    *os << (result == TickResult::Moved ? "Moved" : result == TickResult::Ate ? "Ate" : "Over");
}

} // namespace vermo

namespace vermo::testing {

// Pictures of small boards: one text row per board row, top row first, blanks between cells
// ignored.
//   .  free cell                      F  food
//   T  tail    o  body    H  head     (a vermo of one square is H alone)
//   t, h  the tail or head standing on a cell the board leaves unmarked (only the start square
//   does) #  a marked cell with no square on it (only ever drawn, never right) ?  a body square on
//   an unmarked cell (only ever drawn, never right)
// The chain runs from T to H through neighbouring o cells; a picture that allows more than one
// such path is refused.

// Puts the game on the pictured board: active and pending size, a freshly built board with every
// square's cell marked (not t or h), Chain, Length, the head, the food; a running game that may
// steer. Without an F the food is parked off the board. Direction and Score are left alone.
void FromPicture(Game& game, std::string_view picture);

// The game drawn the same way; food under a square is not shown.
std::string Picture(const Game& game);

// The picture written the way Picture() writes it, for comparing.
std::string Normalised(std::string_view picture);

// Every byte of the board, rim included, row by row.
std::vector<std::uint8_t> BoardBytes(const Game& game);

// Puts the food where no move can reach it, for runs that must not eat.
void ParkFood(Game& game);

// The chain's cells, tail first.
inline std::vector<Cell> ChainCells(const Game& game) {
    std::vector<Cell> cells;
    for (std::size_t i = 0; i < game.Chain.size(); ++i)
        cells.push_back(game.Chain[i]);
    return cells;
}

inline Cell Head(const Game& game) {
    return {game.HeadX, game.HeadY};
}
inline Cell Food(const Game& game) {
    return {game.FoodX, game.FoodY};
}

// The cell one move away in a direction: right, up, left, down.
Cell Step(Cell from, int direction);

// Whether the chain is one piece: Length squares, each next to the one before, the last on the
// head; their cells marked and no other cell, but for the start square on its unmarked start cell.
::testing::AssertionResult ChainIsWhole(const Game& game);

// Whether every playable cell is free and every rim cell marked.
::testing::AssertionResult FreshBoard(const Game& game);

} // namespace vermo::testing
