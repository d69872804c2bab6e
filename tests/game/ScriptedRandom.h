#pragma once

#include "game/Grid.h"
#include "game/Random.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <deque>
#include <initializer_list>
#include <vector>

namespace vermo::testing {

// A random source that hands out queued draws in order, so a test decides every cell the food is
// drawn on. Drawing with nothing queued, or a queued value that random(n) could never give, fails
// the running test. Every bound asked for is recorded.
class ScriptedRandom final : public RandomSource {
public:
    ScriptedRandom() = default;
    ScriptedRandom(std::initializer_list<int> draws) : queued(draws) {}

    void Queue(int draw) { queued.push_back(draw); }
    // The two draws, column then row, that put the food on that cell.
    void QueueCell(Cell cell) {
        Queue(cell.x - 1);
        Queue(cell.y - 1);
    }
    void QueueCells(const std::vector<Cell>& cells) {
        for (const Cell& cell : cells)
            QueueCell(cell);
    }

    int random(int n) override {
        bounds.push_back(n);
        if (queued.empty()) {
            ADD_FAILURE() << "random(" << n << ") was drawn with no draw queued";
            return 0;
        }
        const int draw = queued.front();
        queued.pop_front();
        if (draw < 0 || draw >= n) {
            ADD_FAILURE() << "queued draw " << draw << " cannot come from random(" << n << ")";
            return 0;
        }
        return draw;
    }

    std::size_t Left() const { return queued.size(); }
    // Every n that random(n) was called with, in order.
    std::vector<int> bounds;

private:
    std::deque<int> queued;
};

} // namespace vermo::testing
