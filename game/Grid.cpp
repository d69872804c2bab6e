#include "game/Grid.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace vermo {

namespace {

std::int64_t blocksFor(std::int64_t cells) {
    return (cells + 7) / 8;
}

} // namespace

std::int64_t Grid::bytesFor(std::int64_t columns, std::int64_t rows) {
    return blocksFor(columns + 2) * blocksFor(rows + 2) * 64;
}

Grid::Layout::Layout(std::int64_t columns, std::int64_t rows) {
    const auto blockColumns = std::size_t(blocksFor(columns + 2));
    blocksPerColumn = std::size_t(blocksFor(rows + 2));
    lastColumn = blockColumns - 1;
    lastRow = blocksPerColumn - 1;
    // One column of blocks alone is both the first and the last; so is one row.
    const std::size_t sides = std::min<std::size_t>(blockColumns, 2);
    const std::size_t ends = std::min<std::size_t>(blocksPerColumn, 2);
    middlePerRow = blockColumns - sides;
    topRow = sides * blocksPerColumn;
    tiles = topRow + ends * middlePerRow;
    tiledColumns = middlePerRow >> tileShift << tileShift;
    tiledRows = (blocksPerColumn - ends) >> tileShift << tileShift;
    rightOfTiles = tiledColumns * tiledRows;
    belowTiles = rightOfTiles + tiledRows * (middlePerRow - tiledColumns);
}

Grid::Grid(int columns, int rows) {
    build(columns, rows);
}

Grid::Grid(const Grid& other) {
    *this = other;
}

Grid& Grid::operator=(const Grid& other) {
    if (this == &other)
        return *this;
    if (other.empty()) {
        release();
        return *this;
    }
    const std::size_t bytes = std::size_t(bytesFor(other.columns(), other.rows()));
    std::unique_ptr<std::uint8_t[], Free> copy(static_cast<std::uint8_t*>(std::malloc(bytes)));
    if (!copy)
        throw std::bad_alloc();
    std::memcpy(copy.get(), other.cells.get(), bytes);
    cells = std::move(copy);
    width = other.width;
    height = other.height;
    layout = other.layout;
    return *this;
}

Grid& Grid::operator=(Grid&& other) noexcept {
    cells = std::move(other.cells);
    width = std::exchange(other.width, 0);
    height = std::exchange(other.height, 0);
    layout = std::exchange(other.layout, Layout());
    return *this;
}

void Grid::build(int columns, int rows) {
    release();
    cells.reset(static_cast<std::uint8_t*>(std::calloc(std::size_t(bytesFor(columns, rows)), 1)));
    if (!cells)
        throw std::bad_alloc();
    width = columns + 2;
    height = rows + 2;
    layout = Layout(columns, rows);
    for (int x = 0; x < width; ++x) {
        at(x, 0) = 1;
        at(x, height - 1) = 1;
    }
    for (int y = 1; y <= rows; ++y) {
        at(0, y) = 1;
        at(width - 1, y) = 1;
    }
}

void Grid::copyRow(int x0, int x1, int y, std::uint8_t* out) const {
    for (int x = x0; x <= x1;) {
        const int last = std::min(x1, x | blockMask); // the end of this block's row
        const std::size_t count = std::size_t(last - x + 1);
        std::memcpy(out, &cells[index(x, y)], count);
        out += count;
        x = last + 1;
    }
}

void Grid::release() {
    cells.reset();
    width = height = 0;
    layout = Layout();
}

} // namespace vermo
