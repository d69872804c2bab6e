#pragma once

#include "game/Autopilot.h"
#include "game/Game.h"

#include <cstdlib>

namespace vermo::bench {

// Lays the food on the cell the autopilot will move to next.
inline void FoodAhead(Game& game) {
    // A copy of the autopilot's inputs alone: copying the game would copy the board.
    struct NoRandom : RandomSource {
        int random(int) override { return 0; }
    } none;
    Game probe(none);
    probe.BoardWidth = game.BoardWidth;
    probe.BoardHeight = game.BoardHeight;
    probe.HeadX = game.HeadX;
    probe.HeadY = game.HeadY;
    probe.Direction = game.Direction;
    probe.DemoTurnUp = game.DemoTurnUp;
    probe.DemoLowRow = game.DemoLowRow;
    DemoStep(probe);
    game.FoodX = game.HeadX + std::abs(probe.Direction - 2) - 1;
    game.FoodY = game.HeadY + std::abs(probe.Direction - 1) - 1;
}

// Grows the vermo along the demonstration course to `length` squares.
inline void GrowAlongCourse(Game& game, int length) {
    while (game.Length < length && !game.GameOver) {
        FoodAhead(game);
        game.Tick();
    }
}

// A demonstration game on a board of that size, as New starts it.
inline void StartDemo(Game& game, int columns, int rows) {
    game.PendingBoardWidth = columns;
    game.PendingBoardHeight = rows;
    game.DemoMode = true;
    game.New();
}

} // namespace vermo::bench
