// What a score file of any length costs: loading it into the High Scores window's table at start,
// showing the window, and saving the table at close, for a file of 10 lines and one of a million;
// and showing a table whose first line is millions of bytes long. Each should grow in step with
// the file and no faster. The counters give the memory the loaded table keeps a line above the
// file's own bytes, and the file's size. bench/scores.py gives the same in a fresh process.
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

// The lines each ended by LF, as the file decodes.
QByteArray ManyLines(qsizetype count) {
    QByteArray text;
    text.reserve(count * 24);
    for (qsizetype i = 0; i < count; ++i)
        text.append("Player")
            .append(QByteArray::number(i + 1))
            .append('=')
            .append(QByteArray::number(1000000000 - i))
            .append('\n');
    return text;
}

std::size_t HeapInUse() {
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

// A score file of `lines` lines in a directory of its own.
struct ScoreFileOnDisk {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("vermo.sco"));
    explicit ScoreFileOnDisk(const QByteArray& text) { SaveScoreFile(path, text); }
};

// LoadScoreTable: decode in memory, split into lines, scramble the file again under today's
// date, and hand the table to the window, which is open and shows it.
void BM_LoadScoreTable(benchmark::State& state) {
    const ScoreFileOnDisk file(ManyLines(state.range(0)));
    QWidget mainWindow;
    mainWindow.resize(434, 453);
    mainWindow.show();
    std::size_t kept = 0;
    for (auto _ : state) {
        // A window of its own each time, so that what the grid keeps is counted too.
        state.PauseTiming();
        auto form = std::make_unique<TForm4>(&mainWindow);
        ui::ShowCentred(form.get(), &mainWindow);
        form->Scores->setLines({});
        const std::size_t before = HeapInUse();
        state.ResumeTiming();
        LoadedScores loaded = LoadScoreFile(file.path);
        form->Scores->setTable(std::move(loaded.table));
        form->ValueListEditor1()->viewport()->repaint();
        state.PauseTiming();
        kept = HeapInUse() - before;
        if (form->Scores->table().RowCount() != state.range(0))
            state.SkipWithError("the table lost lines");
        form.reset();
        state.ResumeTiming();
    }
    const double fileBytes = double(QFileInfo(file.path).size());
    state.counters["lines"] = double(state.range(0));
    state.counters["file_bytes"] = fileBytes;
    state.counters["bytes_per_line_above_file"] =
        (double(kept) - fileBytes) / double(state.range(0));
    state.counters["lines_per_second"] =
        benchmark::Counter(double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_LoadScoreTable)->Arg(10)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The table alone: decode and split, no file.
void BM_SplitLines(benchmark::State& state) {
    const QByteArray text = ManyLines(state.range(0));
    for (auto _ : state) {
        const ScoreTable table = ScoreTable::FromText(text);
        benchmark::DoNotOptimize(table.RowCount());
    }
    state.counters["lines_per_second"] =
        benchmark::Counter(double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_SplitLines)->Arg(1000000)->Unit(benchmark::kMillisecond);

// HighScores1Click on a loaded table: centre, show and paint the grid, then hide again.
void BM_ShowScoreWindow(benchmark::State& state) {
    QWidget mainWindow;
    mainWindow.resize(434, 453);
    TForm4 form(&mainWindow);
    form.Scores->setTable(ScoreTable::FromText(ManyLines(state.range(0))));
    mainWindow.show();
    for (auto _ : state) {
        ui::ShowCentred(&form, &mainWindow);
        form.ValueListEditor1()->viewport()->repaint();
        form.hide();
    }
    state.counters["lines"] = double(state.range(0));
}
BENCHMARK(BM_ShowScoreWindow)->Arg(10)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The window showing a table whose first line is that many bytes long, the first time after the
// table arrived and again.
void BM_ShowLongLine(benchmark::State& state) {
    QWidget mainWindow;
    mainWindow.resize(434, 453);
    mainWindow.show();
    const QByteArray text = QByteArray(state.range(0), 'L') + "=9000\n" + ManyLines(9);
    for (auto _ : state) {
        state.PauseTiming();
        auto form = std::make_unique<TForm4>(&mainWindow);
        form->Scores->setTable(ScoreTable::FromText(text));
        state.ResumeTiming();
        for (int i = 0; i < 2; ++i) {
            ui::ShowCentred(form.get(), &mainWindow);
            form->ValueListEditor1()->viewport()->repaint();
            form->hide();
        }
        state.PauseTiming();
        form.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ShowLongLine)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond);

// SaveScoreTable: the table's text, scrambled under today's date, replaced atomically.
void BM_SaveScoreTable(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("vermo.sco"));
    const ScoreTable table = ScoreTable::FromText(ManyLines(state.range(0)));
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
