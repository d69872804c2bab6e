#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vermo {

// A cell as (column, row), 1-based, row 1 at the top.
struct Cell {
    int x = 0;
    int y = 0;
    bool operator==(const Cell&) const = default;
};

// The occupancy grid: one byte a cell, 1 for occupied, with a rim of 1s around the playable cells.
// Held as one block rather than a row per allocation, so that a huge board costs one allocation.
class Grid {
public:
    Grid() = default;
    // Playable cells all 0, rim all 1.
    Grid(int columns, int rows);

    // x from 0 to columns + 1, y from 0 to rows + 1; the rim is included.
    std::uint8_t& at(int x, int y) { return cells[index(x, y)]; }
    std::uint8_t at(int x, int y) const { return cells[index(x, y)]; }
    std::uint8_t& at(Cell c) { return at(c.x, c.y); }
    std::uint8_t at(Cell c) const { return at(c.x, c.y); }

    int columns() const { return width - 2; }
    int rows() const { return height - 2; }
    bool empty() const { return cells.empty(); }
    void release();

private:
    std::size_t index(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
               static_cast<std::size_t>(x);
    }

    int width = 0; // rim included
    int height = 0;
    std::vector<std::uint8_t> cells;
};

} // namespace vermo
