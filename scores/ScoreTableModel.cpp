#include "scores/ScoreTableModel.h"

#include "scores/EightBitText.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace vermo {

QString LineText(QByteArrayView line, QByteArrayView part) {
    // Judged on the whole line, so the name and the score of one line never read differently.
    return line.isValidUtf8() ? QString::fromUtf8(part) : EightBitText(part);
}

ScoreTableModel::ScoreTableModel(QObject* parent) : QAbstractTableModel(parent) {}

void ScoreTableModel::setLines(QList<QByteArray> lines) {
    beginResetModel();
    scores = ScoreTable(std::move(lines));
    endResetModel();
}

void ScoreTableModel::ExchangeLines(qsizetype i, qsizetype j) {
    scores.ExchangeLines(i, j);
    lineChanged(i);
    lineChanged(j);
}

void ScoreTableModel::SetRow(qsizetype r, QByteArrayView n, QByteArrayView t) {
    scores.SetRow(r, n, t);
    lineChanged(r - 1);
}

void ScoreTableModel::lineChanged(qsizetype line) {
    if (line >= 0 && line < rowCount())
        emit dataChanged(index(int(line), 0), index(int(line), 1), {Qt::DisplayRole});
}

int ScoreTableModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid())
        return 0;
    // A view counts rows in int; more lines than that could never be held in memory anyway.
    return int(std::min<qsizetype>(scores.RowCount(), std::numeric_limits<int>::max()));
}

int ScoreTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 2;
}

QVariant ScoreTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole))
        return {};
    const QByteArray& line = scores.Lines().at(index.row());
    return LineText(line, index.column() == 0 ? LineName(line) : LineScoreText(line));
}

QVariant ScoreTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    return section == 0 ? QStringLiteral("Player") : QStringLiteral("Score");
}

Qt::ItemFlags ScoreTableModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

} // namespace vermo
