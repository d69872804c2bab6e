// What a square-size or gap change costs once its value is accepted, on a 1,000 x 1,000 board
// with a vermo of 1 square and of 1,000,000 squares: the window lays itself out anew and the
// board repaints from the game's cells, so the length must not matter. The repaint that follows
// is measured on its own, over a view of 1,024 x 768 pixels.
#include "PaintCounter.h"
#include "WidgetBenchMain.h"
#include "app/BoardView.h"
#include "app/SettingsCommands.h"
#include "app/Unit1.h"

#include <QApplication>
#include <QImage>
#include <benchmark/benchmark.h>
#include <memory>

using namespace vermo;

namespace {

constexpr int Side = 1000;

// The main window, never shown (a window of 17,000 pixels a side would need a backing store of a
// gigabyte), holding a vermo of `length` squares laid row by row, turning at each end.
std::unique_ptr<TForm1> WindowWithVermo(int length) {
    auto form = std::make_unique<TForm1>();
    Game& g = form->game;
    g.BoardWidth = g.BoardHeight = g.PendingBoardWidth = g.PendingBoardHeight = Side;
    g.Start();
    g.Chain.clear();
    for (int i = 0; i < length; ++i) {
        const int row = i / Side + 1;
        const int step = i % Side;
        const Cell c{row % 2 ? step + 1 : Side - step, row};
        g.Board.at(c) = 1;
        g.Chain.push_back(c);
    }
    g.Length = length;
    g.HeadX = g.Chain.back().x;
    g.HeadY = g.Chain.back().y;
    g.FoodX = Side;
    g.FoodY = Side;
    form->LayOutBoard(Side, Side, g.SquareSize, g.SquaresDistance);
    return form;
}

// state.range(0): the vermo's length; state.range(1): 0 changes the square size, 1 the gap.
void BM_SettingChange(benchmark::State& state) {
    const auto form = WindowWithVermo(int(state.range(0)));
    const bool gap = state.range(1) != 0;
    int i = 0;
    for (auto _ : state) {
        // Two values in turn, so every change is a real one.
        if (gap)
            SetSquaresDistance(*form, 3 + (++i & 1));
        else
            SetSquareSize(*form, 14 + (++i & 1));
    }
    state.counters["length"] = double(form->game.Length);
}
BENCHMARK(BM_SettingChange)
    ->ArgNames({"length", "gap"})
    ->Args({1, 0})
    ->Args({1000000, 0})
    ->Args({1, 1})
    ->Args({1000000, 1});

// The repaint after a change, of the part of the board a screen shows. Its cost follows the
// squares in view: 100,000 squares already fill it, as 1,000,000 do.
void BM_RepaintAfterChange(benchmark::State& state) {
    const auto form = WindowWithVermo(int(state.range(0)));
    SetSquareSize(*form, 15);
    bench::PaintCounter paints;
    form->Panel1->installEventFilter(&paints);
    QImage view(1024, 768, QImage::Format_RGB32);
    const QRect area(0, 0, view.width(), view.height());
    for (auto _ : state)
        form->Panel1->render(&view, QPoint(), QRegion(area));
    if (paints.count < state.iterations())
        state.SkipWithError("the board was not painted every time");
}
BENCHMARK(BM_RepaintAfterChange)->ArgName("length")->Arg(1)->Arg(100000)->Arg(1000000);

} // namespace

int main(int argc, char** argv) {
    return RunWidgetBenchmarks(argc, argv);
}
