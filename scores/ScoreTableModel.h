#pragma once

#include "scores/ScoreTable.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QString>

namespace vermo {

// The table as the High Scores grid shows it: a "Player" and a "Score" column over the lines
// themselves, no item per row. A line of valid UTF-8 shows as such, any other line byte by byte
// in the system's 8-bit character set; either way as plain text, and the bytes stay as they were.
class ScoreTableModel : public QAbstractTableModel {
public:
    explicit ScoreTableModel(QObject* parent = nullptr);

    const ScoreTable& table() const { return scores; }
    void setTable(ScoreTable table);
    void setLines(const QList<QByteArray>& lines) { setTable(ScoreTable(lines)); }

    // The most characters a cell can show; a longer name or score shows its first ones only,
    // so a line of millions of bytes costs no more to show than a short one.
    void setCellChars(qsizetype chars);
    qsizetype cellChars() const { return shownChars; }

    // Whether the table changed since it was last set whole (a score entered).
    bool edited() const { return changed; }

    // The table's changes, each telling the grid which rows to redraw.
    void ExchangeLines(qsizetype i, qsizetype j);
    void SetRow(qsizetype r, QByteArrayView n, QByteArrayView t);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    struct Shown {
        QString name;
        QString score;
    };
    const Shown& shownLine(qsizetype line) const;
    void lineChanged(qsizetype line);

    ScoreTable scores;
    bool changed = false;
    qsizetype shownChars = 256;
    // What the long lines show, worked out once each: judging a line's encoding reads all of it.
    mutable QHash<qsizetype, Shown> longLines;
};

// How a line's bytes read as text: UTF-8 when they are valid UTF-8, else one character per byte
// in the system's 8-bit character set.
QString LineText(QByteArrayView line, QByteArrayView part);

// The first `chars` characters of a line's part as LineText reads them, never half a character.
QString LineTextStart(QByteArrayView line, QByteArrayView part, qsizetype chars);

} // namespace vermo
