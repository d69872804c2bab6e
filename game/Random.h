#pragma once

#include <cstdint>
#include <random>

namespace vermo {

// Where the game's random draws come from; handed to the game so a run can be replayed.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    // A uniform draw from 0 to n - 1, and 0 when n is 0 or less.
    virtual int random(int n) = 0;
};

class Random final : public RandomSource {
public:
    explicit Random(std::uint32_t seed = 0) : engine(seed) {}
    void seed(std::uint32_t value) { engine.seed(value); }
    int random(int n) override;

private:
    std::mt19937 engine;
};

} // namespace vermo
