#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

namespace vermo {

// The high-score table: 8-bit text lines of the form name "=" score, best first. Rows count from
// 1 (row r is line r - 1). A row that does not exist reads as an empty score text, which is no
// valid integer, and writing to it does nothing: a short table from an old file never breaks.
class ScoreTable {
public:
    // The ten rows every run starts with.
    ScoreTable();
    explicit ScoreTable(QList<QByteArray> lines);

    static QList<QByteArray> DefaultLines();

    const QList<QByteArray>& Lines() const { return lines; }
    qsizetype RowCount() const { return lines.size(); }
    bool HasRow(qsizetype r) const { return r >= 1 && r <= lines.size(); }

    // Row r becomes n "=" its current score text.
    void SetRowName(qsizetype r, QByteArrayView n);
    // The first line from the top whose name is n becomes n "=" t; a line without "=" never
    // matches. Returns the line's index, or -1 when none matched.
    qsizetype SetScoreByName(QByteArrayView n, QByteArrayView t);
    // Lines i and j (from 0) change places.
    void ExchangeLines(qsizetype i, qsizetype j);
    // Reads the row itself and changes nothing.
    QByteArrayView RowScoreText(qsizetype r) const;
    // The score text as an integer, -1 when it is none.
    int RowScore(qsizetype r) const;
    // Row r becomes n "=" t in one step.
    void SetRow(qsizetype r, QByteArrayView n, QByteArrayView t);

    // The lines of a file's text: a line ends at CR LF, a lone CR or a lone LF, a break at the
    // very end starts no further line, and a NUL byte ends the text.
    static QList<QByteArray> ReadLines(QByteArrayView text);
    // Every line followed by CR LF.
    QByteArray Text() const;

private:
    QList<QByteArray> lines;
};

// The text before the first "="; empty for a line without one.
QByteArrayView LineName(QByteArrayView line);
// The text after the first "="; the whole line when it has none.
QByteArrayView LineScoreText(QByteArrayView line);

} // namespace vermo
