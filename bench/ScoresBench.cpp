// What a score file of any length costs: loading it into the High Scores window's table at start,
// showing the window, and saving the table at close, for a file of 10 lines and one of a million.
// Each should grow in step with the file and no faster. The counters give the heap the loaded
// table keeps per line, and the file's size.
#include "WidgetBenchMain.h"
#include "scores/ScoreFile.h"
#include "scores/ScoreTable.h"
#include "scores/ScoreTableModel.h"
#include "scores/Unit4.h"
#include "ui/Centring.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTableView>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <malloc.h>

using namespace vermo;

namespace {

QList<QByteArray> ManyLines(qsizetype count) {
    QList<QByteArray> lines;
    lines.reserve(count);
    for (qsizetype i = 0; i < count; ++i)
        lines.append("Player" + QByteArray::number(i + 1) + '=' +
                     QByteArray::number(1000000000 - i));
    return lines;
}

std::size_t HeapInUse() {
    return mallinfo2().uordblks;
}

// A score file of `lines` lines in a directory of its own.
struct ScoreFileOnDisk {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("vermo.sco"));
    explicit ScoreFileOnDisk(qsizetype lines) {
        SaveScoreFile(path, ScoreTable(ManyLines(lines)).Text());
    }
};

// LoadScoreTable: decode in memory, split into lines, scramble the file again under today's
// date, and hand the lines to the window's table.
void BM_LoadScoreTable(benchmark::State& state) {
    const ScoreFileOnDisk file(state.range(0));
    TForm4 form(nullptr);
    std::size_t tableBytes = 0;
    for (auto _ : state) {
        form.Scores->setLines({});
        const std::size_t before = HeapInUse();
        LoadedScores loaded = LoadScoreFile(file.path);
        form.Scores->setTable(std::move(loaded.table));
        tableBytes = HeapInUse() - before;
        if (form.Scores->table().RowCount() != state.range(0))
            state.SkipWithError("the table lost lines");
    }
    state.counters["lines"] = double(state.range(0));
    state.counters["file_bytes"] = double(QFileInfo(file.path).size());
    state.counters["table_heap_bytes_per_line"] = double(tableBytes) / double(state.range(0));
    state.counters["lines_per_second"] =
        benchmark::Counter(double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_LoadScoreTable)->Arg(10)->Arg(1000000)->Unit(benchmark::kMillisecond);

// HighScores1Click on a loaded table: centre, show and paint the grid, then hide again.
void BM_ShowScoreWindow(benchmark::State& state) {
    QWidget mainWindow;
    mainWindow.resize(434, 453);
    TForm4 form(&mainWindow);
    form.Scores->setLines(ManyLines(state.range(0)));
    mainWindow.show();
    for (auto _ : state) {
        ui::ShowCentred(&form, &mainWindow);
        form.ValueListEditor1->viewport()->repaint();
        form.hide();
    }
    state.counters["lines"] = double(state.range(0));
    state.counters["lines_per_second"] =
        benchmark::Counter(double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ShowScoreWindow)->Arg(10)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The first showing after the table arrived: the grid takes in every row once.
void BM_FirstShowAfterLoad(benchmark::State& state) {
    QWidget mainWindow;
    mainWindow.resize(434, 453);
    mainWindow.show();
    const QList<QByteArray> lines = ManyLines(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto form = std::make_unique<TForm4>(&mainWindow);
        state.ResumeTiming();
        form->Scores->setLines(lines);
        ui::ShowCentred(form.get(), &mainWindow);
        form->ValueListEditor1->viewport()->repaint();
        state.PauseTiming();
        form.reset();
        state.ResumeTiming();
    }
    state.counters["lines"] = double(state.range(0));
    state.counters["lines_per_second"] =
        benchmark::Counter(double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_FirstShowAfterLoad)->Arg(10)->Arg(1000000)->Unit(benchmark::kMillisecond);

// SaveScoreTable: every line with CR LF, scrambled under today's date, replaced atomically.
void BM_SaveScoreTable(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("vermo.sco"));
    const ScoreTable table(ManyLines(state.range(0)));
    for (auto _ : state) {
        if (!SaveScoreFile(path, table.Text()))
            state.SkipWithError("the file was not written");
    }
    state.counters["lines"] = double(state.range(0));
    state.counters["file_bytes"] = double(QFileInfo(path).size());
    state.counters["lines_per_second"] =
        benchmark::Counter(double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_SaveScoreTable)->Arg(10)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return RunWidgetBenchmarks(argc, argv);
}
