#include "game/Grid.h"

#include <algorithm>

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

void Grid::build(int columns, int rows) {
    const std::size_t bytes = std::size_t(bytesFor(columns, rows));
    if (cells.size() == bytes) {
        std::fill(cells.begin(), cells.end(), std::uint8_t{0});
    } else {
        std::vector<std::uint8_t>().swap(cells);
        cells.resize(bytes);
    }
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
    width = height = 0;
    blocksPerRow = 0;
}

} // namespace vermo
