#pragma once

#include <cstdint>

namespace vermo {

// Pixel arithmetic is done in 64 bits: every product of two 32-bit settings fits, so no setting
// can overflow it. A board may be far larger than any screen; the window shows it through a view
// no larger than the screen, so these sides never reach the toolkit.
struct Geometry {
    std::int64_t BorderWidth = 3;
    std::int64_t SquareSize = 14;
    std::int64_t SquaresDistance = 3;

    std::int64_t pitch() const { return SquareSize + SquaresDistance; }
    // Left (for a column) or top (for a row) of the square on that cell, inside the board panel.
    std::int64_t cellStart(std::int64_t index) const {
        return pitch() * (index - 1) + BorderWidth + SquaresDistance;
    }
    // The inverse: the column (row) of a square placed at that left (top).
    std::int64_t cellAt(std::int64_t start) const {
        return (start - BorderWidth - SquaresDistance) / pitch() + 1;
    }
    // Board panel side for that many columns (rows): bevel, leading gap, a square and a gap per
    // cell, bevel.
    std::int64_t boardSide(std::int64_t cells) const {
        return 2 * BorderWidth + SquaresDistance + pitch() * cells;
    }
    // Where grid line k runs: through the middle of the gap before cell k + 1.
    std::int64_t lineAt(std::int64_t k) const {
        return BorderWidth + SquaresDistance / 2 + pitch() * k;
    }
};

// The status bar below the board.
inline constexpr int StatusBarHeight = 19;

// The largest grid a game may build: a quarter of a gibibyte of board, so that a new game stays a
// fraction of a second of clearing memory and the game fits beside the rest of a small machine.
inline constexpr std::int64_t MaxBoardBytes = std::int64_t{1} << 28;

// Whether a board of that size and look can be played: sizes and gap at least 1, border at least 0
// and the grid within MaxBoardBytes. Every such board can be shown, as the window scrolls over a
// board larger than the screen. The settings file and the settings commands both ask this.
bool BoardFits(int borderWidth, int columns, int rows, int squaresDistance, int squareSize);

} // namespace vermo
