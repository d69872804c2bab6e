#include "game/Geometry.h"

namespace vermo {

bool BoardFits(int borderWidth, int columns, int rows, int squaresDistance, int squareSize) {
    if (borderWidth < 0 || columns < 1 || rows < 1 || squaresDistance < 1 || squareSize < 1)
        return false;
    if ((std::int64_t{columns} + 2) * (std::int64_t{rows} + 2) > MaxCells)
        return false;
    const Geometry g{borderWidth, squareSize, squaresDistance};
    return g.boardSide(columns) <= MaxPixels && g.boardSide(rows) + StatusBarHeight <= MaxPixels;
}

} // namespace vermo
