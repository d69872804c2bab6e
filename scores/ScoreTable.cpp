#include "scores/ScoreTable.h"

#include "game/IntegerText.h"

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

} // namespace

ScoreTable::ScoreTable() : lines(DefaultLines()) {}

ScoreTable::ScoreTable(QList<QByteArray> lines) : lines(std::move(lines)) {}

QList<QByteArray> ScoreTable::DefaultLines() {
    return {"Player1=9000", "Player2=8100", "Player3=7200", "Player4=6300", "Player5=5400",
            "Player6=4500", "Player7=3600", "Player8=2700", "Player9=1800", "Player10=900"};
}

void ScoreTable::SetRowName(qsizetype r, QByteArrayView n) {
    if (HasRow(r))
        lines[r - 1] = JoinRow(n, LineScoreText(lines[r - 1]));
}

qsizetype ScoreTable::SetScoreByName(QByteArrayView n, QByteArrayView t) {
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray& line = lines[i];
        if (line.contains('=') && LineName(line) == n) {
            lines[i] = JoinRow(n, t);
            return i;
        }
    }
    return -1;
}

void ScoreTable::ExchangeLines(qsizetype i, qsizetype j) {
    if (i >= 0 && j >= 0 && i < lines.size() && j < lines.size())
        lines.swapItemsAt(i, j);
}

QByteArrayView ScoreTable::RowScoreText(qsizetype r) const {
    return HasRow(r) ? LineScoreText(lines[r - 1]) : QByteArrayView();
}

int ScoreTable::RowScore(qsizetype r) const {
    const QByteArrayView text = RowScoreText(r);
    return TextToInt(std::string_view(text.data(), std::size_t(text.size())));
}

void ScoreTable::SetRow(qsizetype r, QByteArrayView n, QByteArrayView t) {
    if (HasRow(r))
        lines[r - 1] = JoinRow(n, t);
}

QList<QByteArray> ScoreTable::ReadLines(QByteArrayView text) {
    const qsizetype nul = text.indexOf('\0');
    if (nul >= 0)
        text.truncate(nul);
    QList<QByteArray> result;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = start;
        while (end < text.size() && text[end] != '\r' && text[end] != '\n')
            ++end;
        result.append(text.sliced(start, end - start).toByteArray());
        if (end < text.size() && text[end] == '\r' && end + 1 < text.size() &&
            text[end + 1] == '\n')
            ++end;
        start = end + 1;
    }
    return result;
}

QByteArray ScoreTable::Text() const {
    qsizetype size = 0;
    for (const QByteArray& line : lines)
        size += line.size() + 2;
    QByteArray text;
    text.reserve(size);
    for (const QByteArray& line : lines)
        text.append(line).append("\r\n");
    return text;
}

} // namespace vermo
