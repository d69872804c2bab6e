#include "game/Autopilot.h"

#include "game/Game.h"

namespace vermo {

void DemoStart(Game& g) {
    g.Direction = (g.HeadX % 2) * 2 + 1; // down in an odd column, up in an even one
    g.DemoTurnUp = false;
    g.DemoLowRow = g.BoardWidth % 2 != 0 ? g.BoardHeight - 1 : g.BoardHeight;
}

void DemoStep(Game& g) {
    const bool lastColumn = g.HeadX == g.BoardWidth;
    switch (g.Direction) {
    case Right:
        // On an odd width the course alternates two half-laps; stepping into the last column
        // switches between them.
        if (lastColumn && g.BoardWidth % 2 != 0)
            g.DemoTurnUp = !g.DemoTurnUp;
        g.Direction = g.HeadY == 2 ? Down : Up;
        break;
    case Up:
        if (lastColumn && g.HeadY == 1)
            g.Direction = Left;
        else if (!lastColumn && g.HeadY == 2)
            g.Direction = Right;
        break;
    case Left:
        if (g.HeadX == 1)
            g.Direction = g.DemoTurnUp ? Up : Down;
        break;
    case Down:
        if (lastColumn && g.HeadY == g.BoardHeight)
            g.Direction = Left;
        else if (!lastColumn && g.HeadY == g.DemoLowRow)
            g.Direction = Right;
        break;
    }
}

} // namespace vermo
