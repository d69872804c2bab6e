#include "game/Grid.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace vermo {

namespace {

std::int64_t blocks(std::int64_t cells) {
    return (cells + 7) / 8;
}

} // namespace

std::int64_t Grid::bytesFor(std::int64_t columns, std::int64_t rows) {
    return blocks(columns + 2) * blocks(rows + 2) * 64;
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
    blocksPerColumn = other.blocksPerColumn;
    lastBlockColumn = other.lastBlockColumn;
    middleBlocks = other.middleBlocks;
    middlePerRow = other.middlePerRow;
    return *this;
}

Grid& Grid::operator=(Grid&& other) noexcept {
    cells = std::move(other.cells);
    width = std::exchange(other.width, 0);
    height = std::exchange(other.height, 0);
    blocksPerColumn = std::exchange(other.blocksPerColumn, 0);
    lastBlockColumn = std::exchange(other.lastBlockColumn, 0);
    middleBlocks = std::exchange(other.middleBlocks, 0);
    middlePerRow = std::exchange(other.middlePerRow, 0);
    return *this;
}

void Grid::build(int columns, int rows) {
    release();
    cells.reset(static_cast<std::uint8_t*>(std::calloc(std::size_t(bytesFor(columns, rows)), 1)));
    if (!cells)
        throw std::bad_alloc();
    width = columns + 2;
    height = rows + 2;
    const std::size_t blockColumns = std::size_t(blocks(width));
    blocksPerColumn = std::size_t(blocks(height));
    lastBlockColumn = blockColumns - 1;
    // One column of blocks alone is both the first and the last.
    middleBlocks = std::min<std::size_t>(blockColumns, 2) * blocksPerColumn;
    middlePerRow = blockColumns - std::min<std::size_t>(blockColumns, 2);
    for (int x = 0; x < width; ++x) {
        at(x, 0) = 1;
        at(x, height - 1) = 1;
    }
    for (int y = 1; y <= rows; ++y) {
        at(0, y) = 1;
        at(width - 1, y) = 1;
    }
}

void Grid::release() {
    cells.reset();
    width = height = 0;
    blocksPerColumn = lastBlockColumn = middleBlocks = middlePerRow = 0;
}

} // namespace vermo
