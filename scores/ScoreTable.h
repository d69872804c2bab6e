#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <functional>
#include <vector>

namespace vermo {

// Where each line of a text starts: four bytes a line while the text is shorter than 4 GiB, eight
// beyond.
class LineStarts {
public:
    // Room for `count` lines of a text of `textSize` bytes.
    void reserve(qsizetype count, qsizetype textSize);
    void push_back(qsizetype start);
    qsizetype size() const {
        return wide ? qsizetype(starts64.size()) : qsizetype(starts32.size());
    }
    qsizetype operator[](qsizetype i) const {
        return wide ? starts64[size_t(i)] : qsizetype(starts32[size_t(i)]);
    }
    // Lines from to to - 1 move by `by` in a text that is now `textSize` bytes long.
    void shift(qsizetype from, qsizetype to, qsizetype by, qsizetype textSize);

private:
    void widen();

    bool wide = false;
    std::vector<quint32> starts32;
    std::vector<qint64> starts64;
};

// The high-score table: 8-bit text lines of the form name "=" score, best first. Rows count from
// 1 (row r is line r - 1). A row that does not exist reads as an empty score text, which is no
// valid integer, and writing to it does nothing: a short table from an old file never breaks.
//
// The table is the score file's decoded text itself, kept byte for byte, with the offset of each
// line: whatever the file held (a lone CR, a missing last line break, bytes after a NUL) goes back
// as it came, and a line costs its bytes and one offset.
class ScoreTable {
public:
    // The ten rows every run starts with.
    ScoreTable();
    // The lines, each ended by LF. A line must hold no CR, LF or NUL.
    explicit ScoreTable(const QList<QByteArray>& lines);

    // The lines of a file's decoded text: a line ends at CR LF, a lone CR or a lone LF, a break at
    // the very end starts no further line, and a NUL byte ends the lines; what follows it is kept
    // for the file but is no row. Gives up (returns an empty table) when `goOn`, asked now and
    // then, says so.
    static ScoreTable FromText(QByteArray text, const std::function<bool()>& goOn = {});

    static QList<QByteArray> DefaultLines();

    qsizetype RowCount() const { return starts.size(); }
    bool HasRow(qsizetype r) const { return r >= 1 && r <= RowCount(); }
    // Line i, counted from 0, without its line break.
    QByteArrayView Line(qsizetype i) const;
    // A copy of every line.
    QList<QByteArray> Lines() const;
    // The text the close writes: the lines with the breaks they came with, LF where the game made
    // them, as text mode reads it.
    const QByteArray& Text() const { return text; }

    // Row r becomes n "=" its current score text.
    void SetRowName(qsizetype r, QByteArrayView n);
    // The first line from the top whose name is n becomes n "=" t; a line without "=" never
    // matches. Returns the line's index, or -1 when none matched.
    qsizetype SetScoreByName(QByteArrayView n, QByteArrayView t);
    // Lines i and j (from 0) change places; the line breaks stay where they were.
    void ExchangeLines(qsizetype i, qsizetype j);
    // Reads the row itself and changes nothing.
    QByteArrayView RowScoreText(qsizetype r) const;
    // The score text as an integer, -1 when it is none.
    int RowScore(qsizetype r) const;
    // Row r becomes n "=" t in one step.
    void SetRow(qsizetype r, QByteArrayView n, QByteArrayView t);

    // Whether a text can stand in a line: a CR, an LF or a NUL would split or end it. The changes
    // above do nothing with a text that cannot.
    static bool FitsInLine(QByteArrayView part);

private:
    ScoreTable(QByteArray text, LineStarts starts, qsizetype rowsEnd);
    qsizetype lineEnd(qsizetype i) const;
    // Line i's bytes become `line`, and every later line moves along.
    void replaceLine(qsizetype i, QByteArrayView line);

    QByteArray text;
    // Where each line starts in text; a line ends where the break before the next one starts.
    LineStarts starts;
    // Where the last line ends.
    qsizetype rowsEnd = 0;
};

// The text before the first "="; empty for a line without one.
QByteArrayView LineName(QByteArrayView line);
// The text after the first "="; the whole line when it has none.
QByteArrayView LineScoreText(QByteArrayView line);

} // namespace vermo
