// The high-score table under any sequence of the operations the end of a game uses, on any table
// a file can give, checked against a plain list of lines that does what each one promises.
#include "game/IntegerText.h"
#include "scores/ScoreTable.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

using namespace vermo;

namespace {

QByteArray Bytes(const std::string& s) {
    return QByteArray(s.data(), qsizetype(s.size()));
}

QByteArray Join(QByteArrayView n, QByteArrayView t) {
    return n.toByteArray() + '=' + t.toByteArray();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    // The table from a file's text, or the ten rows every run starts with.
    ScoreTable table =
        in.ConsumeBool()
            ? ScoreTable()
            : ScoreTable(ScoreTable::ReadLines(Bytes(in.ConsumeRandomLengthString(512))));
    QList<QByteArray> expected = table.Lines();
    const qsizetype rows = table.RowCount();
    // Rows around the table's, out of range on both sides included.
    const auto row = [&] { return in.ConsumeIntegralInRange<qsizetype>(-2, rows + 2); };
    const auto text = [&] { return Bytes(in.ConsumeRandomLengthString(24)); };

    while (in.remaining_bytes() > 0) {
        switch (in.ConsumeIntegralInRange(0, 5)) {
        case 0: {
            const qsizetype r = row();
            const QByteArray n = text();
            if (r >= 1 && r <= rows)
                expected[r - 1] = Join(n, LineScoreText(expected[r - 1]));
            table.SetRowName(r, n);
            break;
        }
        case 1: {
            const QByteArray n = text(), t = text();
            qsizetype first = -1;
            for (qsizetype i = 0; i < rows && first < 0; ++i)
                if (expected[i].contains('=') && LineName(expected[i]) == n)
                    first = i;
            if (first >= 0)
                expected[first] = Join(n, t);
            if (table.SetScoreByName(n, t) != first)
                std::abort();
            break;
        }
        case 2: {
            const qsizetype i = row() - 1, j = row() - 1;
            if (i >= 0 && j >= 0 && i < rows && j < rows)
                std::swap(expected[i], expected[j]);
            table.ExchangeLines(i, j);
            break;
        }
        case 3: {
            // Reading changes nothing, and a row that is not there reads as no score.
            const qsizetype r = row();
            const QByteArrayView t = table.RowScoreText(r);
            if (r >= 1 && r <= rows ? t != LineScoreText(expected[r - 1]) : !t.isEmpty())
                std::abort();
            break;
        }
        case 4: {
            const qsizetype r = row();
            const QByteArrayView t = table.RowScoreText(r);
            if (table.RowScore(r) != TextToInt(std::string_view(t.data(), std::size_t(t.size()))))
                std::abort();
            if (!(r >= 1 && r <= rows) && table.RowScore(r) != -1)
                std::abort();
            break;
        }
        case 5: {
            const qsizetype r = row();
            const QByteArray n = text(), t = text();
            if (r >= 1 && r <= rows)
                expected[r - 1] = Join(n, t);
            table.SetRow(r, n, t);
            break;
        }
        }
        if (table.RowCount() != rows || table.Lines() != expected)
            std::abort();
    }
    return 0;
}
