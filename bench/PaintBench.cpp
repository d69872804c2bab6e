// What the board costs to repaint after a move, offscreen: only the cells the move changed are
// painted, so the cost should not depend on the size of the board.
#include "Course.h"
#include "PaintCounter.h"
#include "WidgetBenchMain.h"
#include "app/BoardView.h"

#include <QApplication>
#include <QRegion>
#include <QWindow>
#include <benchmark/benchmark.h>

using namespace vermo;

namespace {

// A demonstration game on a board of `side` x `side` cells of `square` pixels and one-pixel gaps,
// its vermo grown along the course to `length` squares.
struct GrownDemo {
    Random random{3};
    Game game{random};
    GrownDemo(int side, int square, int length) {
        game.SquareSize = square;
        game.SquaresDistance = 1;
        bench::StartDemo(game, side, side);
        bench::GrowAlongCourse(game, length);
    }
};

void BM_PaintAfterTick(benchmark::State& state) {
    const int side = int(state.range(0));
    GrownDemo demo(side, int(state.range(1)), side); // a vermo a column long
    Game& game = demo.game;

    BoardView view(game, nullptr);
    bench::PaintCounter paints;
    view.installEventFilter(&paints);
    const Geometry g = game.geometry();
    view.resize(int(g.boardSide(side)), int(g.boardSide(side)));
    view.show();
    while (!view.windowHandle()->isExposed())
        QCoreApplication::processEvents();
    view.repaint();

    for (auto _ : state) {
        const Cell tail = game.Chain.front();
        game.Tick();
        game.FoodX = tail.x;
        game.FoodY = tail.y;
        // What the main window asks for after a move, painted at once.
        QRegion changed(view.cellRect(tail));
        changed += view.cellRect({game.HeadX, game.HeadY});
        view.repaint(changed);
    }
    state.counters["board_px"] = double(view.width());
    if (paints.count < state.iterations())
        state.SkipWithError("the board was not painted on every move");
}
BENCHMARK(BM_PaintAfterTick)->Args({25, 14})->Args({25, 1})->Args({1000, 1});

// A whole view of a screen's size repainted, as a jump of the view on a board larger than the
// screen does it, with a vermo of `length` squares of one pixel, all in or near the view.
void BM_PaintWholeView(benchmark::State& state) {
    const int side = int(state.range(0));
    GrownDemo demo(side, 1, int(state.range(1)));
    Game& game = demo.game;

    BoardView view(game, nullptr);
    bench::PaintCounter paints;
    view.installEventFilter(&paints);
    view.resize(1916, 1040);
    view.show();
    while (!view.windowHandle()->isExposed())
        QCoreApplication::processEvents();
    view.showHead();
    view.repaint();
    for (auto _ : state)
        view.repaint();
    if (paints.count < state.iterations())
        state.SkipWithError("the view was not painted");
}
BENCHMARK(BM_PaintWholeView)->Args({16000, 1})->Args({16000, 100000})->Args({1000, 100000})->Unit(benchmark::kMillisecond);

// The view following the head over the course on a board larger than the screen, with a vermo of
// `length` squares of one pixel: each iteration runs to the next jump, which costs finding what it
// changed far more than the moves before it; nothing is painted.
void BM_JumpAlongTheCourse(benchmark::State& state) {
    const int side = int(state.range(0));
    GrownDemo demo(side, 1, int(state.range(1)));
    Game& game = demo.game;

    BoardView view(game, nullptr);
    view.resize(1916, 1040);
    view.showHead();
    for (auto _ : state) {
        const BoardPoint from = view.origin();
        while (view.origin() == from && !game.GameOver) {
            game.Tick();
            view.followHead();
        }
    }
    if (game.GameOver)
        state.SkipWithError("the course ran into the wall");
}
BENCHMARK(BM_JumpAlongTheCourse)
    ->Args({16000, 1000})
    ->Args({16000, 30000})
    ->Args({1000, 100000})
    ->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return RunWidgetBenchmarks(argc, argv);
}
