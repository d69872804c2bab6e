#include "scores/ScoreTable.h"

#include "game/IntegerText.h"

#include <algorithm>
#include <cstring>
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

// Walks the lines of text[0, size): calls line(start) for each and returns where the last one
// ends, or -1 when `goOn` said to stop.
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

ScoreTable::ScoreTable(QByteArray text, std::vector<qsizetype> starts, qsizetype rowsEnd)
    : text(std::move(text)), starts(std::move(starts)), rowsEnd(rowsEnd) {}

ScoreTable ScoreTable::FromText(QByteArray text, const std::function<bool()>& goOn) {
    const char* bytes = text.constData();
    const void* nul = std::memchr(bytes, 0, size_t(text.size()));
    const qsizetype size = nul ? static_cast<const char*>(nul) - bytes : text.size();
    // Counted first, so the offsets take exactly the room they need.
    qsizetype count = 0;
    if (SplitLines(bytes, size, [&](qsizetype) { ++count; }, goOn) < 0)
        return ScoreTable(QByteArray(), {}, 0);
    std::vector<qsizetype> starts;
    starts.reserve(size_t(count));
    const qsizetype rowsEnd =
        SplitLines(bytes, size, [&](qsizetype start) { starts.push_back(start); }, goOn);
    if (rowsEnd < 0)
        return ScoreTable(QByteArray(), {}, 0);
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
    const qsizetype next = starts[size_t(i + 1)];
    const bool crLf = text[next - 1] == '\n' && next - 2 >= starts[size_t(i)] && text[next - 2] == '\r';
    return next - (crLf ? 2 : 1);
}

QByteArrayView ScoreTable::Line(qsizetype i) const {
    const qsizetype start = starts[size_t(i)];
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
    const qsizetype start = starts[size_t(i)];
    const qsizetype length = lineEnd(i) - start;
    const qsizetype moved = line.size() - length;
    text.replace(start, length, line);
    for (size_t k = size_t(i) + 1; k < starts.size(); ++k)
        starts[k] += moved;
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
    const qsizetype from = starts[size_t(a)];
    const qsizetype aLength = lineEnd(a) - from;
    const qsizetype to = lineEnd(b);
    const qsizetype bLength = to - starts[size_t(b)];
    char* stretch = text.data() + from;
    const qsizetype length = to - from;
    std::reverse(stretch, stretch + length);
    std::reverse(stretch, stretch + bLength);
    std::reverse(stretch + bLength, stretch + length - aLength);
    std::reverse(stretch + length - aLength, stretch + length);
    for (size_t k = size_t(a) + 1; k <= size_t(b); ++k)
        starts[k] += bLength - aLength;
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
