// What a move costs the engine, and a whole demonstration game.
#include "Course.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <vector>

using namespace vermo;

namespace {

// One move on a board of side range(0) with a vermo of range(1) squares. The food is put back on
// the cell the tail has just left, so the vermo neither grows nor dies and every iteration is the
// same kind of move; the comparison across sizes is the point.
void BM_Tick(benchmark::State& state) {
    const int side = int(state.range(0));
    const int length = int(state.range(1));
    Random random(1);
    Game game(random);
    bench::StartDemo(game, side, side);
    bench::GrowAlongCourse(game, length);
    for (auto _ : state) {
        const Cell tail = game.Chain.front();
        benchmark::DoNotOptimize(game.Tick());
        game.FoodX = tail.x;
        game.FoodY = tail.y;
    }
    if (game.GameOver)
        state.SkipWithError("the vermo ran into something");
    state.counters["length"] = double(game.Length);
    state.counters["board_bytes_per_cell"] =
        double(Grid::bytesFor(side, side)) / (double(side) * double(side));
}
// Shared machines are noisy: compare the best of several repetitions.
BENCHMARK(BM_Tick)
    ->Args({25, 1})
    ->Args({2000, 1000000})
    ->Repetitions(10)
    ->ComputeStatistics("min", [](const std::vector<double>& v) {
        return *std::min_element(v.begin(), v.end());
    });

// A demonstration game from the first move until the board is full and the vermo runs into its
// tail. Its moves grow with the square of the cell count, so time per move is what shows whether
// the run stays linear.
void BM_DemoGameUntilFull(benchmark::State& state) {
    const int side = int(state.range(0));
    std::int64_t moves = 0;
    for (auto _ : state) {
        Random random(7);
        Game game(random);
        bench::StartDemo(game, side, side);
        moves = 0;
        while (game.Tick() != TickResult::Over)
            ++moves;
        if (game.Length != side * side)
            state.SkipWithError("the game ended before the board was full");
    }
    state.counters["moves"] = double(moves);
    state.counters["per_move"] =
        benchmark::Counter(double(moves) * double(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DemoGameUntilFull)
    ->Arg(100)
    ->Arg(300)
    ->Arg(1000)
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

} // namespace

BENCHMARK_MAIN();
