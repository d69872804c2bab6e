#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <utility>

namespace vermo {

// A cell as (column, row), 1-based, row 1 at the top.
struct Cell {
    int x = 0;
    int y = 0;
    bool operator==(const Cell&) const = default;
};

// The occupancy grid: one byte a cell, 1 for occupied, with a rim of 1s around the playable cells.
// Stored in blocks of 8 x 8 cells, one cache line each, so that a vermo running along a column
// touches a new line every eighth move instead of every move; on a large board that keeps a move
// as cheap as on a small one.
//
// The memory comes zeroed from the system (calloc, which takes a large block straight from the
// system's zeroed pages), and only the rim is written, so a page costs nothing until the vermo
// reaches it: a 16,000 x 16,000 board opens as fast as a small one. The blocks go row by row,
// except the first and the last column of blocks, which come first, each in one piece: the rim's
// left and right columns then lie on a few pages, where rows of blocks would put every eighth row
// of them on a page of its own, thousands of pages on a large board.
class Grid {
public:
    Grid() = default;
    // Playable cells all 0, rim all 1.
    Grid(int columns, int rows);
    Grid(const Grid& other);
    Grid& operator=(const Grid& other);
    Grid(Grid&& other) noexcept { *this = std::move(other); }
    Grid& operator=(Grid&& other) noexcept;
    // The same, in place. The old memory goes back first and fresh zeroed memory is taken, which
    // is cheaper than clearing pages a game has touched, and never holds two boards at once.
    void build(int columns, int rows);

    // x from 0 to columns + 1, y from 0 to rows + 1; the rim is included.
    std::uint8_t& at(int x, int y) { return cells[index(x, y)]; }
    std::uint8_t at(int x, int y) const { return cells[index(x, y)]; }
    std::uint8_t& at(Cell c) { return at(c.x, c.y); }
    std::uint8_t at(Cell c) const { return at(c.x, c.y); }

    int columns() const { return width - 2; }
    int rows() const { return height - 2; }
    bool empty() const { return width == 0; }
    // Empties the grid and gives its memory back.
    void release();

    // Bytes a grid of that many cells takes, rim included, rounded up to whole blocks.
    static std::int64_t bytesFor(std::int64_t columns, std::int64_t rows);

private:
    static constexpr int blockShift = 3; // blocks of 8 x 8
    static constexpr int blockMask = (1 << blockShift) - 1;

    std::size_t index(int x, int y) const {
        const std::size_t ux = std::size_t(x);
        const std::size_t uy = std::size_t(y);
        const std::size_t column = ux >> blockShift;
        const std::size_t row = uy >> blockShift;
        const std::size_t block = column == 0 ? row
                                  : column == lastBlockColumn
                                      ? blocksPerColumn + row
                                      : middleBlocks + row * middlePerRow + column - 1;
        return block << (2 * blockShift) | (uy & blockMask) << blockShift | (ux & blockMask);
    }

    int width = 0; // rim included
    int height = 0;
    std::size_t blocksPerColumn = 0;
    std::size_t lastBlockColumn = 0;
    // Where the blocks between the first and the last column start, and how many a row has.
    std::size_t middleBlocks = 0;
    std::size_t middlePerRow = 0;
    struct Free {
        void operator()(std::uint8_t* p) const { std::free(p); }
    };
    std::unique_ptr<std::uint8_t[], Free> cells;
};

} // namespace vermo
