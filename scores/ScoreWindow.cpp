/*
 * Serves a slice of the table model as a model of its own. Requests add firstLine to the row
 * before they reach the table, and the table's change signals have it subtracted on the way out.
 * No cell is copied, so the table must outlive the window.
 */
#include "scores/ScoreWindow.h"

#include "scores/ScoreTableModel.h"

#include <algorithm>

namespace vermo {

ScoreWindow::ScoreWindow(const ScoreTableModel& table, QObject* parent)
    : QAbstractTableModel(parent), table(table) {
    // A new table is shown from its top.
    connect(&table, &QAbstractItemModel::modelAboutToBeReset, this,
            &ScoreWindow::beginResetModel);
    connect(&table, &QAbstractItemModel::modelReset, this, [this] {
        // Moved between the two reset calls, so views that read again afterwards already get the
        // top lines.
        firstLine = 0;
        endResetModel();
    });
    connect(&table, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& from, const QModelIndex& to, const QList<int>& roles) {
                const qsizetype top = std::max<qsizetype>(from.row(), firstLine);
                const qsizetype bottom = std::min<qsizetype>(to.row(), firstLine + rowCount() - 1);
                if (top <= bottom)
                    emit dataChanged(index(int(top - firstLine), from.column()),
                                     index(int(bottom - firstLine), to.column()), roles);
            });
}

qsizetype ScoreWindow::lines() const {
    return table.table().RowCount();
}

void ScoreWindow::setFirst(qsizetype line) {
    // With 1000 lines, 900 becomes 744, which keeps the window full; the inner max gives 0 for
    // tables shorter than Rows.
    line = std::clamp<qsizetype>(line, 0, std::max<qsizetype>(lines() - Rows, 0));
    if (line == firstLine)
        return;
    beginResetModel();
    firstLine = line;
    endResetModel();
}

QModelIndex ScoreWindow::inTable(const QModelIndex& index) const {
    return table.index(int(firstLine + index.row()), index.column());
}

int ScoreWindow::rowCount(const QModelIndex& parent) const {
    if (parent.isValid())
        return 0;
    // The lower bound gives 0, not a negative count, while firstLine lies beyond a table that
    // shrank.
    return int(std::clamp<qsizetype>(lines() - firstLine, 0, Rows));
}

int ScoreWindow::columnCount(const QModelIndex& parent) const {
    return table.columnCount(parent);
}

QVariant ScoreWindow::data(const QModelIndex& index, int role) const {
    return index.isValid() ? table.data(inTable(index), role) : QVariant();
}

QVariant ScoreWindow::headerData(int section, Qt::Orientation orientation, int role) const {
    return table.headerData(section, orientation, role);
}

Qt::ItemFlags ScoreWindow::flags(const QModelIndex& index) const {
    return index.isValid() ? table.flags(inTable(index)) : Qt::NoItemFlags;
}

} // namespace vermo
