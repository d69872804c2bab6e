#pragma once

#include <QAbstractTableModel>

namespace vermo {

class ScoreTableModel;

// What the High Scores grid holds of the table: at most Rows lines of it at a time, from `first`
// on. A grid keeps a header section for every row it is given; a score file of millions of lines
// would cost that for every line, and under a memory limit end the game. The grid moves the
// window when its cursor leaves it.
class ScoreWindow : public QAbstractTableModel {
public:
    static constexpr int Rows = 256;

    ScoreWindow(const ScoreTableModel& table, QObject* parent = nullptr);

    // The table's line shown in the window's first row.
    qsizetype first() const { return firstLine; }
    // Lines in the whole table.
    qsizetype lines() const;
    // Shows the table from that line on, as far as the window reaches, with as many lines as fit
    // below it.
    void setFirst(qsizetype line);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    QModelIndex inTable(const QModelIndex& index) const;

    const ScoreTableModel& table;
    qsizetype firstLine = 0;
};

} // namespace vermo
