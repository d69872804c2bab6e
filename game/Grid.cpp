#include "game/Grid.h"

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
    blocksPerRow = other.blocksPerRow;
    return *this;
}

Grid& Grid::operator=(Grid&& other) noexcept {
    cells = std::move(other.cells);
    width = std::exchange(other.width, 0);
    height = std::exchange(other.height, 0);
    blocksPerRow = std::exchange(other.blocksPerRow, 0);
    return *this;
}

void Grid::build(int columns, int rows) {
    release();
    cells.reset(static_cast<std::uint8_t*>(std::calloc(std::size_t(bytesFor(columns, rows)), 1)));
    if (!cells)
        throw std::bad_alloc();
    width = columns + 2;
    height = rows + 2;
    blocksPerRow = std::size_t(blocks(width));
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
    blocksPerRow = 0;
}

} // namespace vermo
