#pragma once

#include "game/Grid.h"

#include <cstddef>
#include <initializer_list>
#include <vector>

namespace vermo {

// The cells of the vermo's squares, tail first. A ring of cells: a move takes the tail off the
// front and puts the head on the back without allocating, whatever the length.
class Segments {
public:
    Segments() = default;
    Segments(std::initializer_list<Cell> list) {
        for (Cell c : list)
            push_back(c);
    }

    std::size_t size() const { return count; }
    bool empty() const { return count == 0; }
    // Index 0 is the tail.
    const Cell& operator[](std::size_t i) const { return cells[(first + i) & mask()]; }
    const Cell& front() const { return cells[first]; }
    const Cell& back() const { return (*this)[count - 1]; }

    void push_back(Cell c) {
        if (count == cells.size())
            grow();
        cells[(first + count) & mask()] = c;
        ++count;
    }
    void pop_front() {
        first = (first + 1) & mask();
        --count;
    }
    // Empties the chain and gives its memory back.
    void clear() {
        // Swapped out: assigning {} would keep the capacity.
        std::vector<Cell>().swap(cells);
        first = count = 0;
    }

    class const_iterator {
    public:
        const_iterator(const Segments* s, std::size_t i) : segments(s), index(i) {}
        const Cell& operator*() const { return (*segments)[index]; }
        const_iterator& operator++() {
            ++index;
            return *this;
        }
        bool operator==(const const_iterator&) const = default;

    private:
        const Segments* segments;
        std::size_t index;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, count}; }

private:
    std::size_t mask() const { return cells.size() - 1; }
    // The capacity stays a power of two, so wrapping is a mask.
    void grow();

    std::vector<Cell> cells;
    std::size_t first = 0;
    std::size_t count = 0;
};

} // namespace vermo
