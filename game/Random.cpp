/*
 * Draws evenly with both ends included, hence the upper end n - 1.
 */
#include "game/Random.h"

namespace vermo {

int Random::random(int n) {
    if (n <= 0)
        return 0;
    return std::uniform_int_distribution<int>(0, n - 1)(engine);
}

} // namespace vermo
