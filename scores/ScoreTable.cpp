#include "scores/ScoreTable.h"

#include "game/IntegerText.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>
#include <utility>

namespace vermo {

QByteArrayView LineName(QByteArrayView line) {
    const qsizetype eq = line.indexOf('=');
    return eq < 0 ? QByteArrayView() : line.first(eq);
}

QByteArrayView LineScoreText(QByteArrayView line) {
    const qsizetype eq = line.indexOf('=');
    return eq < 0 ? line : line.sliced(eq + 1);
}

namespace {

QByteArray JoinRow(QByteArrayView name, QByteArrayView scoreText) {
    QByteArray line;
    line.reserve(name.size() + 1 + scoreText.size());
    line.append(name).append('=').append(scoreText);
    return line;
}

// How often a long split asks whether to go on.
constexpr qsizetype AskEvery = qsizetype(1) << 22;

// Walks the lines of text[0, size), which may hold CRs: calls line(start) for each and returns
// where the last one ends, or -1 when `goOn` said to stop.
template <class Line>
qsizetype SplitLines(const char* text, qsizetype size, Line&& line,
                     const std::function<bool()>& goOn) {
    qsizetype start = 0;
    qsizetype end = 0;
    qsizetype nextAsk = AskEvery;
    while (start < size) {
        line(start);
        end = start;
        while (end < size && text[end] != '\n' && text[end] != '\r')
            ++end;
        start = end + (end + 1 < size && text[end] == '\r' && text[end + 1] == '\n' ? 2 : 1);
        if (start >= nextAsk) {
            if (goOn && !goOn())
                return -1;
            nextAsk = start + AskEvery;
        }
    }
    return end;
}

// The LFs of text[0, size) eight bytes at a time: calls at(position) for each, in order.
template <class At> void ForEachLf(const char* text, qsizetype size, At&& at) {
    constexpr std::uint64_t ones = 0x0101010101010101, lows = 0x7F7F7F7F7F7F7F7F;
    qsizetype i = 0;
    for (; i + 8 <= size; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, text + i, 8);
        // The first byte in memory becomes the lowest.
        if constexpr (std::endian::native == std::endian::big)
            word = __builtin_bswap64(word);
        // A byte of x is 0 exactly where the text has an LF; y has its top bit set exactly there.
        const std::uint64_t x = word ^ (ones * '\n');
        for (std::uint64_t y = ~(((x & lows) + lows) | x | lows); y; y &= y - 1)
            at(i + std::countr_zero(y) / 8);
    }
    for (; i < size; ++i)
        if (text[i] == '\n')
            at(i);
}

} // namespace

ScoreTable::ScoreTable() : ScoreTable(DefaultLines()) {}

ScoreTable::ScoreTable(const QList<QByteArray>& lines) {
    qsizetype size = 0;
    for (const QByteArray& line : lines)
        size += line.size() + 1;
    QByteArray joined;
    joined.reserve(size);
    for (const QByteArray& line : lines)
        joined.append(line).append('\n');
    *this = FromText(std::move(joined));
}

void LineStarts::reserve(qsizetype count, qsizetype textSize) {
    if (textSize > qsizetype(std::numeric_limits<quint32>::max()))
        widen();
    if (wide)
        starts64.reserve(size_t(count));
    else
        starts32.reserve(size_t(count));
}

void LineStarts::push_back(qsizetype start) {
    if (wide)
        starts64.push_back(start);
    else
        starts32.push_back(quint32(start));
}

void LineStarts::shift(qsizetype from, qsizetype to, qsizetype by, qsizetype textSize) {
    if (!wide && textSize > qsizetype(std::numeric_limits<quint32>::max()))
        widen();
    if (wide) {
        for (qsizetype k = from; k < to; ++k)
            starts64[size_t(k)] += by;
    } else {
        // Every start lies within the text, so each stays within 32 bits.
        for (qsizetype k = from; k < to; ++k)
            starts32[size_t(k)] = quint32(qsizetype(starts32[size_t(k)]) + by);
    }
}

void LineStarts::widen() {
    if (wide)
        return;
    starts64.assign(starts32.begin(), starts32.end());
    starts32 = {};
    wide = true;
}

ScoreTable::ScoreTable(QByteArray text, LineStarts starts, qsizetype rowsEnd)
    : text(std::move(text)), starts(std::move(starts)), rowsEnd(rowsEnd) {}

ScoreTable ScoreTable::FromText(QByteArray text, const std::function<bool()>& goOn) {
    const char* bytes = text.constData();
    const void* nul = std::memchr(bytes, 0, size_t(text.size()));
    const qsizetype size = nul ? static_cast<const char*>(nul) - bytes : text.size();
    LineStarts starts;
    qsizetype rowsEnd = 0;
    if (!std::memchr(bytes, '\r', size_t(size))) {
        // The common text, with LF alone between lines: counted first, so the offsets take
        // exactly the room they need, then walked, a piece at a time.
        qsizetype count = size > 0 && bytes[size - 1] != '\n' ? 1 : 0;
        ForEachLf(bytes, size, [&](qsizetype) { ++count; });
        starts.reserve(count, text.size());
        if (size > 0)
            starts.push_back(0);
        for (qsizetype from = 0; from < size; from += AskEvery) {
            if (from > 0 && goOn && !goOn())
                return ScoreTable(QByteArray(), {}, 0);
            const qsizetype length = std::min(AskEvery, size - from);
            ForEachLf(bytes + from, length, [&](qsizetype at) {
                if (from + at + 1 < size)
                    starts.push_back(from + at + 1);
            });
        }
        rowsEnd = size > 0 && bytes[size - 1] == '\n' ? size - 1 : size;
    } else {
        qsizetype count = 0;
        if (SplitLines(
                bytes, size, [&](qsizetype) { ++count; }, goOn) < 0)
            return ScoreTable(QByteArray(), {}, 0);
        starts.reserve(count, text.size());
        rowsEnd = SplitLines(
            bytes, size, [&](qsizetype start) { starts.push_back(start); }, goOn);
        if (rowsEnd < 0)
            return ScoreTable(QByteArray(), {}, 0);
    }
    return ScoreTable(std::move(text), std::move(starts), rowsEnd);
}

QList<QByteArray> ScoreTable::DefaultLines() {
    return {"Player1=9000", "Player2=8100", "Player3=7200", "Player4=6300", "Player5=5400",
            "Player6=4500", "Player7=3600", "Player8=2700", "Player9=1800", "Player10=900"};
}

qsizetype ScoreTable::lineEnd(qsizetype i) const {
    if (i + 1 == RowCount())
        return rowsEnd;
    // No line holds a CR or an LF, so the break before the next line is CR LF exactly when both
    // stand there.
    const qsizetype next = starts[i + 1];
    const bool crLf = text[next - 1] == '\n' && next - 2 >= starts[i] && text[next - 2] == '\r';
    return next - (crLf ? 2 : 1);
}

QByteArrayView ScoreTable::Line(qsizetype i) const {
    const qsizetype start = starts[i];
    return QByteArrayView(text).sliced(start, lineEnd(i) - start);
}

QList<QByteArray> ScoreTable::Lines() const {
    QList<QByteArray> lines;
    lines.reserve(RowCount());
    for (qsizetype i = 0; i < RowCount(); ++i)
        lines.append(Line(i).toByteArray());
    return lines;
}

bool ScoreTable::FitsInLine(QByteArrayView part) {
    return !part.contains('\r') && !part.contains('\n') && !part.contains('\0');
}

void ScoreTable::replaceLine(qsizetype i, QByteArrayView line) {
    const qsizetype start = starts[i];
    const qsizetype length = lineEnd(i) - start;
    const qsizetype moved = line.size() - length;
    text.replace(start, length, line);
    starts.shift(i + 1, RowCount(), moved, text.size());
    rowsEnd += moved;
}

void ScoreTable::SetRowName(qsizetype r, QByteArrayView n) {
    if (HasRow(r) && FitsInLine(n))
        replaceLine(r - 1, JoinRow(n, LineScoreText(Line(r - 1))));
}

qsizetype ScoreTable::SetScoreByName(QByteArrayView n, QByteArrayView t) {
    if (!FitsInLine(n) || !FitsInLine(t))
        return -1;
    for (qsizetype i = 0; i < RowCount(); ++i) {
        const QByteArrayView line = Line(i);
        if (line.contains('=') && LineName(line) == n) {
            replaceLine(i, JoinRow(n, t));
            return i;
        }
    }
    return -1;
}

void ScoreTable::ExchangeLines(qsizetype i, qsizetype j) {
    if (i < 0 || j < 0 || i >= RowCount() || j >= RowCount() || i == j)
        return;
    const qsizetype a = std::min(i, j), b = std::max(i, j);
    // The stretch from line a to the end of line b, with the two lines swapped in place by three
    // reversals: the breaks and the lines between keep their order, and nothing is copied.
    const qsizetype from = starts[a];
    const qsizetype aLength = lineEnd(a) - from;
    const qsizetype to = lineEnd(b);
    const qsizetype bLength = to - starts[b];
    char* stretch = text.data() + from;
    const qsizetype length = to - from;
    std::reverse(stretch, stretch + length);
    std::reverse(stretch, stretch + bLength);
    std::reverse(stretch + bLength, stretch + length - aLength);
    std::reverse(stretch + length - aLength, stretch + length);
    starts.shift(a + 1, b + 1, bLength - aLength, text.size());
}

QByteArrayView ScoreTable::RowScoreText(qsizetype r) const {
    return HasRow(r) ? LineScoreText(Line(r - 1)) : QByteArrayView();
}

int ScoreTable::RowScore(qsizetype r) const {
    const QByteArrayView text = RowScoreText(r);
    return TextToInt(std::string_view(text.data(), std::size_t(text.size())));
}

void ScoreTable::SetRow(qsizetype r, QByteArrayView n, QByteArrayView t) {
    if (HasRow(r) && FitsInLine(n) && FitsInLine(t))
        replaceLine(r - 1, JoinRow(n, t));
}

} // namespace vermo
