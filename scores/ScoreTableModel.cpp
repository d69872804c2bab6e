/*
 * Shows a ScoreTable to Qt views as two columns, name and score, decoding bytes only when a cell
 * is asked for. Short lines are decoded whole each time, while long ones are cut to shownChars and
 * remembered by line index. Whatever alters a line or the cut length must therefore drop the
 * remembered text before the views are told to read again.
 */
#include "scores/ScoreTableModel.h"

#include "scores/EightBitText.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace vermo {

namespace {

// Long lines remembered at once: the grid shows ten; more are forgotten together.
constexpr qsizetype RememberedLines = 64;

// A UTF-8 character takes at most four bytes.
constexpr qsizetype MaxUtf8Bytes = 4;

} // namespace

QString LineText(QByteArrayView line, QByteArrayView part) {
    // Judged on the whole line, so the name and the score of one line never read differently.
    return line.isValidUtf8() ? QString::fromUtf8(part) : EightBitText(part);
}

QString LineTextStart(QByteArrayView line, QByteArrayView part, qsizetype chars) {
    if (!line.isValidUtf8())
        return EightBitText(part.first(std::min(part.size(), chars)));
    // With chars at 10 the cut starts at byte 40; if a three-byte character covers bytes 39 to 41,
    // it moves back to 39, so no character is decoded in part.
    qsizetype cut = std::min(part.size(), chars * MaxUtf8Bytes);
    // Back to the first byte of a character.
    while (cut > 0 && cut < part.size() && (static_cast<unsigned char>(part[cut]) & 0xC0) == 0x80)
        --cut;
    QString text = QString::fromUtf8(part.first(cut));
    // The limit counts UTF-16 units. When the tenth of 10 would be the first half of a surrogate
    // pair, 9 are kept rather than half a character.
    if (text.size() > chars)
        text.truncate(chars > 0 && text[chars - 1].isHighSurrogate() ? chars - 1 : chars);
    return text;
}

ScoreTableModel::ScoreTableModel(QObject* parent) : QAbstractTableModel(parent) {}

void ScoreTableModel::setTable(ScoreTable table) {
    beginResetModel();
    scores = std::move(table);
    changed = false;
    longLines.clear();
    endResetModel();
}

void ScoreTableModel::setCellChars(qsizetype chars) {
    beginResetModel();
    // At least 1, so that the byte limit in data() stays above zero.
    shownChars = std::max<qsizetype>(chars, 1);
    longLines.clear();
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
    changed = true;
    // Forgotten before dataChanged goes out, since a view may call data() from within the signal
    // and would get the old text.
    longLines.remove(line);
    if (line >= 0 && line < rowCount())
        emit dataChanged(index(int(line), 0), index(int(line), 1), {Qt::DisplayRole});
}

// The reference points into longLines, so copy from it before the next call, which may clear or
// grow the container.
const ScoreTableModel::Shown& ScoreTableModel::shownLine(qsizetype line) const {
    const auto known = longLines.constFind(line);
    if (known != longLines.cend())
        return *known;
    if (longLines.size() >= RememberedLines)
        longLines.clear();
    const QByteArrayView bytes = scores.Line(line);
    return *longLines.insert(line, {LineTextStart(bytes, LineName(bytes), shownChars),
                                    LineTextStart(bytes, LineScoreText(bytes), shownChars)});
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
    const QByteArrayView line = scores.Line(index.row());
    // With shownChars at 10, a line of 40 bytes is decoded whole and one of 41 goes through
    // shownLine. Remembering pays there because even a shortened text needs the entire line
    // checked for valid UTF-8.
    if (line.size() > shownChars * MaxUtf8Bytes) {
        const Shown& shown = shownLine(index.row());
        return index.column() == 0 ? shown.name : shown.score;
    }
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
