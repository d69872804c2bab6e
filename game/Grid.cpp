/*
 * Builds, copies and reads the block-stored board. Layout fixes where each group of blocks starts,
 * allocate takes zeroed memory for it, and build then writes the rim through at, which also sets
 * the written bits. Copying and row reads rely on those bits: a page without its bit is known to
 * hold zeros and is skipped. So width, height and layout must be set before allocate, and the
 * written bits must exist before the first cell access.
 */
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
    // For 25 x 25 cells: 27 each way with the rim, so 4 x 4 blocks of 64 bytes, 1024 in all.
    return blocksFor(columns + 2) * blocksFor(rows + 2) * std::int64_t{blockBytes};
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
    // The tiles start on a page, as the memory does, so that each lies on one page.
    constexpr std::size_t blocksPerPage = pageBytes / blockBytes;
    // For 25 x 25 cells the rim takes 8 + 2 * 2 = 12 blocks, rounded up to 64, so the tiles start
    // at block 64 and blocks comes to 68.
    tiles = (topRow + ends * middlePerRow + blocksPerPage - 1) / blocksPerPage * blocksPerPage;
    blocks = tiles + (blocksPerColumn - ends) * middlePerRow;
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
    // Filled aside and moved in at the end, so a failed allocation leaves this grid as it was.
    Grid copy;
    if (!other.empty()) {
        copy.width = other.width;
        copy.height = other.height;
        copy.layout = other.layout;
        copy.allocate();
        // Only the pages written hold anything; the rest stay untouched here too.
        const std::size_t used = copy.bytes();
        for (std::size_t page = 0; page < copy.pages(); ++page) {
            const std::size_t offset = page << pageShift;
            if (other.isWritten(offset)) {
                std::memcpy(copy.base + offset, other.base + offset,
                            std::min(pageBytes, used - offset));
                copy.markWritten(offset);
            }
        }
    }
    return *this = std::move(copy);
}

Grid& Grid::operator=(Grid&& other) noexcept {
    cells = std::move(other.cells);
    base = std::exchange(other.base, nullptr);
    written = std::move(other.written);
    width = std::exchange(other.width, 0);
    height = std::exchange(other.height, 0);
    layout = std::exchange(other.layout, Layout());
    return *this;
}

void Grid::allocate() {
    // Either both blocks of memory or an empty grid, never half a one.
    try {
        // The extra pageBytes - 1 bytes leave room to move base up to a page boundary.
        cells.reset(static_cast<std::uint8_t*>(std::calloc(bytes() + pageBytes - 1, 1)));
        if (!cells)
            throw std::bad_alloc();
        written = std::make_unique<std::uint64_t[]>((pages() + 63) / 64);
    } catch (...) {
        // The sizes are already set by the caller, and empty() goes by width, so they must be
        // cleared too.
        release();
        throw;
    }
    const auto address = reinterpret_cast<std::uintptr_t>(cells.get());
    // An address 16 past a boundary moves on by 4080; the outer remainder turns a full page into 0
    // when already aligned.
    base = cells.get() + (pageBytes - address % pageBytes) % pageBytes;
}

void Grid::build(int columns, int rows) {
    release();
    width = columns + 2;
    height = rows + 2;
    layout = Layout(columns, rows);
    allocate();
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
        // Bytes are consecutive only within a block's row: from x = 5 the run ends at 7, from 8 at
        // 15.
        const int last = std::min(x1, x | blockMask); // the end of this block's row
        const std::size_t count = std::size_t(last - x + 1);
        const std::size_t i = index(x, y);
        if (isWritten(i))
            std::memcpy(out, base + i, count);
        else
            std::memset(out, 0, count);
        out += count;
        x = last + 1;
    }
}

void Grid::release() {
    cells.reset();
    base = nullptr;
    written.reset();
    width = height = 0;
    layout = Layout();
}

} // namespace vermo
