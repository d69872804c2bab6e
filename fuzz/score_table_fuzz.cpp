// The high-score table under any sequence of the operations the end of a game uses, on any table
// a file can give, checked against a plain list of lines that does what each one promises, and
// its text against those lines put back between the breaks the file had, byte for byte.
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

bool Fits(const QByteArray& part) {
    return !part.contains('\r') && !part.contains('\n') && !part.contains('\0');
}

// A file's text taken apart the slow way: its lines, the break after each, and what follows the
// first NUL.
struct Parts {
    QList<QByteArray> lines;
    QList<QByteArray> breaks;
    QByteArray tail;
};

Parts TakeApart(const QByteArray& text) {
    Parts parts;
    qsizetype end = text.indexOf('\0');
    if (end < 0)
        end = text.size();
    parts.tail = text.mid(end);
    QByteArray line;
    for (qsizetype i = 0; i < end; ++i) {
        const char c = text[i];
        if (c != '\r' && c != '\n') {
            line += c;
            continue;
        }
        const bool pair = c == '\r' && i + 1 < end && text[i + 1] == '\n';
        parts.lines.append(line);
        parts.breaks.append(pair ? "\r\n" : QByteArray(1, c));
        line.clear();
        if (pair)
            ++i;
    }
    if (!line.isEmpty()) {
        parts.lines.append(line);
        parts.breaks.append(QByteArray());
    }
    return parts;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    // The table from a file's text, or the ten rows every run starts with.
    const QByteArray initial =
        in.ConsumeBool() ? ScoreTable().Text() : Bytes(in.ConsumeRandomLengthString(512));
    ScoreTable table = ScoreTable::FromText(initial);
    const Parts parts = TakeApart(initial);
    QList<QByteArray> expected = parts.lines;
    const qsizetype rows = expected.size();
    if (table.RowCount() != rows || table.Lines() != expected || table.Text() != initial)
        std::abort();
    // Rows around the table's, out of range on both sides included.
    const auto row = [&] { return in.ConsumeIntegralInRange<qsizetype>(-2, rows + 2); };
    const auto text = [&] { return Bytes(in.ConsumeRandomLengthString(24)); };

    while (in.remaining_bytes() > 0) {
        switch (in.ConsumeIntegralInRange(0, 5)) {
        case 0: {
            const qsizetype r = row();
            const QByteArray n = text();
            if (r >= 1 && r <= rows && Fits(n))
                expected[r - 1] = Join(n, LineScoreText(expected[r - 1]));
            table.SetRowName(r, n);
            break;
        }
        case 1: {
            const QByteArray n = text(), t = text();
            qsizetype first = -1;
            for (qsizetype i = 0; i < rows && first < 0 && Fits(n) && Fits(t); ++i)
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
            if (r >= 1 && r <= rows && Fits(n) && Fits(t))
                expected[r - 1] = Join(n, t);
            table.SetRow(r, n, t);
            break;
        }
        }
        QByteArray whole;
        for (qsizetype i = 0; i < rows; ++i)
            whole += expected[i] + parts.breaks[i];
        whole += parts.tail;
        if (table.RowCount() != rows || table.Lines() != expected || table.Text() != whole)
            std::abort();
    }
    return 0;
}
