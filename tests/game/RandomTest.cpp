// random(n): a uniform draw from 0 to n - 1, 0 when there is nothing to draw from.

#include "RowName.h"

#include "game/Random.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace vermo::testing {
namespace {

struct DrawRow {
    const char* name;
    int n;
};

class DrawTest : public ::testing::TestWithParam<DrawRow> {};

TEST_P(DrawTest, GivesEveryValueFromZeroToBelowNAndNothingElse) {
    const int n = GetParam().n;
    Random random(123);
    std::vector<int> seen(n, 0);
    for (int i = 0; i < 200 * n; ++i) {
        const int draw = random.random(n);
        ASSERT_GE(draw, 0);
        ASSERT_LT(draw, n);
        ++seen[draw];
    }
    // Each value is expected 200 times; a fair draw stays well within half of that either way.
    for (int value = 0; value < n; ++value) {
        EXPECT_GT(seen[value], 100) << value;
        EXPECT_LT(seen[value], 300) << value;
    }
}

INSTANTIATE_TEST_SUITE_P(, DrawTest,
                         ::testing::Values(DrawRow{"one value", 1}, DrawRow{"a direction", 4},
                                           DrawRow{"a default column", 25},
                                           DrawRow{"a wide board", 1000}),
                         RowName<DrawRow>);

TEST(EmptyDrawTest, GivesZeroWhenThereIsNothingToDrawFrom) {
    Random random(9);
    EXPECT_EQ(random.random(0), 0);
    EXPECT_EQ(random.random(-5), 0);
}

TEST(SeedTest, TheSameSeedGivesTheSameDraws) {
    for (const std::uint32_t seed : {0u, 999u}) {
        Random fresh(seed);
        Random reseeded(seed + 1);
        reseeded.random(25);
        reseeded.seed(seed);
        for (int i = 0; i < 50; ++i)
            EXPECT_EQ(reseeded.random(25), fresh.random(25)) << "seed " << seed << ", draw " << i;
    }
}

} // namespace
} // namespace vermo::testing
