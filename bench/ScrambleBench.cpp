// The scrambler's transform and the text-mode rules over texts from a settings line to a large
// score file, against the byte-at-a-time loop the transform is defined by. Bytes per second tell
// what a line of the score file costs at load and at close.
#include "store/Scrambler.h"
#include "store/TextMode.h"

#include <QByteArray>
#include <benchmark/benchmark.h>

using namespace vermo::store;

namespace {

// A score file's text of about `size` bytes: name=score lines.
QByteArray ScoreText(qsizetype size) {
    QByteArray text;
    text.reserve(size + 32);
    for (int i = 1; text.size() < size; ++i)
        text += "Player" + QByteArray::number(i) + '=' + QByteArray::number(1000000000 - i) + '\n';
    text.truncate(size);
    return text;
}

// Keys as two locales render the same day: 6 and 10 bytes.
QByteArray Key(std::int64_t which) {
    return which == 0 ? QByteArray("3/9/24") : QByteArray("9 Mar 2024");
}

// The transform as it was first written: a byte at a time into a copy.
void ByteAtATime(benchmark::State& state) {
    const QByteArray text = ScoreText(state.range(0));
    const QByteArray key = Key(state.range(1));
    for (auto _ : state) {
        QByteArray out(text.size(), Qt::Uninitialized);
        for (qsizetype i = 0; i < text.size(); ++i)
            out[i] = static_cast<char>(~(key[i % key.size()] ^ text[i]));
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * text.size());
}

void InPlace(benchmark::State& state) {
    QByteArray text = ScoreText(state.range(0));
    const QByteArray key = Key(state.range(1));
    for (auto _ : state) {
        ScrambleInPlace(text.data(), text.size(), key);
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(state.iterations() * text.size());
}

void Copying(benchmark::State& state) {
    const QByteArray text = ScoreText(state.range(0));
    const QByteArray key = Key(state.range(1));
    for (auto _ : state)
        benchmark::DoNotOptimize(ScrambleText(text, key));
    state.SetBytesProcessed(state.iterations() * text.size());
}

void ToDisk(benchmark::State& state) {
    const QByteArray text = ScoreText(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(ToTextMode(text));
    state.SetBytesProcessed(state.iterations() * text.size());
}

void FromDisk(benchmark::State& state) {
    const QByteArray bytes = ToTextMode(ScoreText(state.range(0)));
    QByteArray work;
    for (auto _ : state) {
        work = bytes;
        benchmark::DoNotOptimize(FromTextModeInPlace(work.data(), work.size()));
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void Sizes(benchmark::internal::Benchmark* b) {
    for (const std::int64_t size : {54, 4096, 1 << 20, 24 << 20})
        for (const std::int64_t key : {0, 1})
            b->Args({size, key});
}

} // namespace

BENCHMARK(ByteAtATime)->Apply(Sizes);
BENCHMARK(InPlace)->Apply(Sizes);
BENCHMARK(Copying)->Apply(Sizes);
BENCHMARK(ToDisk)->Arg(1 << 20)->Arg(24 << 20);
BENCHMARK(FromDisk)->Arg(1 << 20)->Arg(24 << 20);

BENCHMARK_MAIN();
