/*
 * Checks the minimum sizes first, so bytes are worked out only for at least one cell each way.
 */
#include "game/Geometry.h"

#include "game/Grid.h"

namespace vermo {

bool BoardFits(int borderWidth, int columns, int rows, int squaresDistance, int squareSize) {
    if (borderWidth < 0 || columns < 1 || rows < 1 || squaresDistance < 1 || squareSize < 1)
        return false;
    return Grid::bytesFor(columns, rows) <= MaxBoardBytes;
}

} // namespace vermo
