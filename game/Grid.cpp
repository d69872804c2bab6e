#include "game/Grid.h"

#include <algorithm>

namespace vermo {

Grid::Grid(int columns, int rows)
    : width(columns + 2), height(rows + 2),
      cells(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0) {
    std::fill_n(cells.begin(), width, 1);
    std::fill_n(cells.end() - width, width, 1);
    for (int y = 1; y <= rows; ++y) {
        at(0, y) = 1;
        at(width - 1, y) = 1;
    }
}

void Grid::release() {
    cells = {};
    width = height = 0;
}

} // namespace vermo
