/*
 * Doubles the ring from 16 and unwraps it, so the tail lands at index 0.
 */
#include "game/Segments.h"

namespace vermo {

void Segments::grow() {
    std::vector<Cell> larger(cells.empty() ? 16 : cells.size() * 2);
    for (std::size_t i = 0; i < count; ++i)
        larger[i] = (*this)[i];
    cells = std::move(larger);
    first = 0;
}

} // namespace vermo
