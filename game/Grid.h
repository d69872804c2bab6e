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
// touches a new line every eighth move instead of every move; and the blocks inside the rim in
// tiles of 8 x 8 blocks, one page each, so that it reaches a page it has not touched every 64th
// move whichever way it runs: on a large board a move stays as cheap as on a small one. The few
// blocks right of and below the whole tiles go row by row, so that no byte is added.
//
// The memory comes zeroed from the system (calloc, which takes a large block straight from the
// system's zeroed pages), and only the rim is written, so a page costs nothing until the vermo
// reaches it: a 16,000 x 16,000 board opens as fast as a small one. The blocks of the rim come
// first, each of its four sides in one piece, so that the rim lies on a few pages, where tiles
// would put every 64 cells of it on a page of its own, a thousand pages on a large board.
//
// The grid keeps a bit for each page it has handed out for writing, and reads a page never
// written as empty without touching it: a food's draws and the view's reads over a large board
// would otherwise each make the system map a page of its own, at a page fault each.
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

    // x from 0 to columns + 1, y from 0 to rows + 1; the rim is included. The reference counts
    // as a write to the cell's page: a cell only read is read through a const grid.
    std::uint8_t& at(int x, int y) {
        const std::size_t i = index(x, y);
        markWritten(i);
        return base[i];
    }
    std::uint8_t at(int x, int y) const {
        const std::size_t i = index(x, y);
        return isWritten(i) ? base[i] : 0;
    }
    std::uint8_t& at(Cell c) { return at(c.x, c.y); }
    std::uint8_t at(Cell c) const { return at(c.x, c.y); }
    // Copies the cells from (x0, y) to (x1, y) to `out`, a byte each: a row is read eight cells
    // at a time, where a cell at a time would work out where each lies.
    void copyRow(int x0, int x1, int y, std::uint8_t* out) const;

    int columns() const { return width - 2; }
    int rows() const { return height - 2; }
    bool empty() const { return width == 0; }
    // Empties the grid and gives its memory back.
    void release();

    // Bytes a grid of that many cells takes, rim included, rounded up to whole blocks. Its memory
    // adds less than two pages to them, to start its tiles and itself on a page.
    static std::int64_t bytesFor(std::int64_t columns, std::int64_t rows);

private:
    static constexpr int blockShift = 3; // blocks of 8 x 8 cells
    static constexpr int blockMask = (1 << blockShift) - 1;
    static constexpr std::size_t blockBytes = std::size_t{1} << (2 * blockShift);
    static constexpr int tileShift = 3; // tiles of 8 x 8 blocks
    static constexpr int tileMask = (1 << tileShift) - 1;
    static constexpr int pageShift = 12; // bytes of a page, a tile's
    static constexpr std::size_t pageBytes = std::size_t{1} << pageShift;

    // Where the blocks lie: the first column of blocks, the last, the first row between them, the
    // last row, then the tiles.
    struct Layout {
        Layout() = default;
        Layout(std::int64_t columns, std::int64_t rows);
        std::size_t blocksPerColumn = 0;
        std::size_t lastColumn = 0;
        std::size_t lastRow = 0;
        std::size_t middlePerRow = 0; // blocks between the first and the last column
        std::size_t topRow = 0;       // where the first row between them starts
        std::size_t tiles = 0;        // where the tiles start, on a page of their own
        std::size_t blocks = 0;       // in all, with the rows before the tiles filled to a page
        // Blocks in whole tiles across and down, and where those right of and below them start,
        // counted from the first tile.
        std::size_t tiledColumns = 0;
        std::size_t tiledRows = 0;
        std::size_t rightOfTiles = 0;
        std::size_t belowTiles = 0;
    };

    std::size_t index(int x, int y) const {
        const std::size_t ux = std::size_t(x);
        const std::size_t uy = std::size_t(y);
        const std::size_t column = ux >> blockShift;
        const std::size_t row = uy >> blockShift;
        const Layout& l = layout;
        std::size_t block;
        if (column == 0)
            block = row;
        else if (column == l.lastColumn)
            block = l.blocksPerColumn + row;
        else if (row == 0)
            block = l.topRow + column - 1;
        else if (row == l.lastRow)
            block = l.topRow + l.middlePerRow + column - 1;
        else
            block = l.tiles + tile(column - 1, row - 1);
        return block << (2 * blockShift) | (uy & blockMask) << blockShift | (ux & blockMask);
    }
    // The block at (column, row) among those inside the rim's blocks.
    std::size_t tile(std::size_t column, std::size_t row) const {
        const Layout& l = layout;
        if (row >= l.tiledRows)
            return l.belowTiles + (row - l.tiledRows) * l.middlePerRow + column;
        if (column >= l.tiledColumns)
            return l.rightOfTiles + row * (l.middlePerRow - l.tiledColumns) + column -
                   l.tiledColumns;
        const std::size_t t =
            (row >> tileShift) * (l.tiledColumns >> tileShift) + (column >> tileShift);
        return t << (2 * tileShift) | (row & tileMask) << tileShift | (column & tileMask);
    }

    bool isWritten(std::size_t i) const {
        const std::size_t page = i >> pageShift;
        return (written[page >> 6] >> (page & 63) & 1) != 0;
    }
    void markWritten(std::size_t i) {
        const std::size_t page = i >> pageShift;
        written[page >> 6] |= std::uint64_t{1} << (page & 63);
    }
    // The bytes of the layout's blocks, and the pages they lie on.
    std::size_t bytes() const { return layout.blocks * blockBytes; }
    std::size_t pages() const { return (bytes() + pageBytes - 1) >> pageShift; }
    // Zeroed memory for the layout's blocks, the first of them on a page boundary.
    void allocate();

    int width = 0; // rim included
    int height = 0;
    Layout layout;
    struct Free {
        void operator()(std::uint8_t* p) const { std::free(p); }
    };
    std::unique_ptr<std::uint8_t[], Free> cells; // as allocated
    std::uint8_t* base = nullptr;                // cells, moved on to a page boundary
    std::unique_ptr<std::uint64_t[]> written;    // a bit a page
};

} // namespace vermo
