#include "scores/ScoreTable.h"
#include "scores/ScoreTableModel.h"

#include "../game/RowName.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QByteArray& bytes, std::ostream* os) {
    *os << '"' << bytes.toPercentEncoding(" =!$").toStdString() << '"';
}
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace vermo {
namespace {

using Lines = QList<QByteArray>;

const Lines kDefault = ScoreTable::DefaultLines();

Lines With(Lines lines, qsizetype line, const QByteArray& text) {
    lines[line] = text;
    return lines;
}

TEST(ScoreTable, StartsWithTheTenDefaultRows) {
    const ScoreTable table;
    ASSERT_EQ(table.RowCount(), 10);
    EXPECT_EQ(table.Lines().front(), "Player1=9000");
    EXPECT_EQ(table.Lines().back(), "Player10=900");
    EXPECT_EQ(table.RowScoreText(1), "9000");
    EXPECT_EQ(table.RowScore(10), 900);
    EXPECT_EQ(table.Lines(), kDefault) << "reading changed the table";
}

// Reading a row's score, and what the reading leaves behind.
struct ReadCase {
    const char* name;
    Lines lines;
    qsizetype row;
    QByteArray scoreText;
    int score;
    friend void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }
};

class RowScoreTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(RowScoreTest, ReadsTheRowItselfAndChangesNothing) {
    const ReadCase& c = GetParam();
    const ScoreTable table(c.lines);
    EXPECT_EQ(table.RowScoreText(c.row).toByteArray(), c.scoreText);
    EXPECT_EQ(table.RowScore(c.row), c.score);
    EXPECT_EQ(table.Lines(), c.lines);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RowScoreTest,
    ::testing::Values(
        ReadCase{"first default row", kDefault, 1, "9000", 9000},
        ReadCase{"tenth default row", kDefault, 10, "900", 900},
        // Once rewritten as "=" and its text by a mere read.
        ReadCase{"line without equals sign is all score and stays as it is",
                 With(kDefault, 5, "4500"), 6, "4500", 4500},
        ReadCase{"score text abc", With(kDefault, 9, "Bob=abc"), 10, "abc", -1},
        ReadCase{"further equals signs belong to the score text", With(kDefault, 2, "Al=12=3"), 3,
                 "12=3", -1},
        ReadCase{"empty line", With(kDefault, 3, ""), 4, "", -1},
        ReadCase{"empty name", With(kDefault, 3, "=700"), 4, "700", 700},
        ReadCase{"hexadecimal score", With(kDefault, 3, "Hex=$10"), 4, "$10", 16},
        ReadCase{"negative score", With(kDefault, 9, "Neg=-5"), 10, "-5", -5},
        // Once looked up by the name " ", so every row below read the first such row.
        ReadCase{"a row named space does not answer for the rows below",
                 With(kDefault, 0, " =9000"), 2, "8100", 8100},
        ReadCase{"missing tenth row of a short table", Lines{"A=3", "B=2", "C=1"}, 10, "", -1},
        ReadCase{"row 0 does not exist", kDefault, 0, "", -1},
        ReadCase{"eleventh row of a longer table", kDefault + Lines{"Extra=50"}, 11, "50", 50}),
    testing::RowName<ReadCase>);

// The operations that change the table.
struct ChangeCase {
    const char* name;
    Lines lines;
    std::function<void(ScoreTable&)> change;
    Lines after;
    friend void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }
};

class RowChangeTest : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(RowChangeTest, ChangesOnlyWhatItSays) {
    ScoreTable table(GetParam().lines);
    GetParam().change(table);
    EXPECT_EQ(table.Lines(), GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RowChangeTest,
    ::testing::Values(
        ChangeCase{"renaming keeps the score", kDefault,
                   [](ScoreTable& t) { t.SetRowName(3, "Zed"); }, With(kDefault, 2, "Zed=7200")},
        ChangeCase{"renaming a line without equals sign keeps its text as score",
                   With(kDefault, 4, "5400"), [](ScoreTable& t) { t.SetRowName(5, "Ann"); },
                   With(kDefault, 4, "Ann=5400")},
        ChangeCase{"renaming keeps further equals signs", With(kDefault, 4, "Al=1=2"),
                   [](ScoreTable& t) { t.SetRowName(5, "Bo"); }, With(kDefault, 4, "Bo=1=2")},
        ChangeCase{"renaming a missing row does nothing", Lines{"A=3"},
                   [](ScoreTable& t) { t.SetRowName(2, "B"); }, Lines{"A=3"}},
        ChangeCase{"score by name takes the first line so named", Lines{"Ann=1", "Ann=2"},
                   [](ScoreTable& t) { EXPECT_EQ(t.SetScoreByName("Ann", "9"), 0); },
                   Lines{"Ann=9", "Ann=2"}},
        ChangeCase{"score by name never matches a line without equals sign", Lines{"Ann", "=5"},
                   [](ScoreTable& t) { EXPECT_EQ(t.SetScoreByName("", "7"), 1); },
                   Lines{"Ann", "=7"}},
        ChangeCase{"score by name without a match does nothing", kDefault,
                   [](ScoreTable& t) { EXPECT_EQ(t.SetScoreByName("Nobody", "1"), -1); }, kDefault},
        ChangeCase{"exchange swaps two lines and moves nothing else", kDefault,
                   [](ScoreTable& t) { t.ExchangeLines(8, 9); },
                   With(With(kDefault, 8, "Player10=900"), 9, "Player9=1800")},
        ChangeCase{"exchange past the end does nothing", kDefault,
                   [](ScoreTable& t) { t.ExchangeLines(9, 10); }, kDefault},
        // Entering a row once went through the name " " and could land in the wrong row.
        ChangeCase{"a row is entered where it belongs, whatever other rows are called",
                   With(kDefault, 0, " =9000"), [](ScoreTable& t) { t.SetRow(10, "Zoe", "1800"); },
                   With(With(kDefault, 0, " =9000"), 9, "Zoe=1800")},
        ChangeCase{"entering a row past the end of a short table does nothing", Lines{"A=3", "B=2"},
                   [](ScoreTable& t) { t.SetRow(10, "Zoe", "1800"); }, Lines{"A=3", "B=2"}}),
    testing::RowName<ChangeCase>);

struct ReadLinesCase {
    const char* name;
    QByteArray text;
    Lines lines;
    friend void PrintTo(const ReadLinesCase& c, std::ostream* os) { *os << c.name; }
};

class ReadLinesTest : public ::testing::TestWithParam<ReadLinesCase> {};

TEST_P(ReadLinesTest, SplitsAtEveryKindOfLineBreak) {
    EXPECT_EQ(ScoreTable::ReadLines(GetParam().text), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadLinesTest,
    ::testing::Values(ReadLinesCase{"empty text has no lines", "", {}},
                      ReadLinesCase{"CR LF", "a=1\r\nb=2\r\n", {"a=1", "b=2"}},
                      ReadLinesCase{"lone LF", "a=1\nb=2\n", {"a=1", "b=2"}},
                      ReadLinesCase{"lone CR", "a=1\rb=2\r", {"a=1", "b=2"}},
                      ReadLinesCase{"no break after the last line", "a=1\r\nb=2", {"a=1", "b=2"}},
                      ReadLinesCase{"a lone break is one empty line", "\n", {""}},
                      ReadLinesCase{"empty lines between", "a\r\n\r\n\nb", {"a", "", "", "b"}},
                      ReadLinesCase{"CR before CR LF", "a\r\r\nb", {"a", "", "b"}},
                      ReadLinesCase{"LF before CR", "a\n\rb", {"a", "", "b"}},
                      ReadLinesCase{
                          "NUL ends the text", QByteArray("a=1\nb\0c\nd=4\n", 12), {"a=1", "b"}},
                      ReadLinesCase{"other bytes are kept", "\x1A\xFF=\x80\n", {"\x1A\xFF=\x80"}}),
    testing::RowName<ReadLinesCase>);

TEST(ScoreTableText, EveryLineEndsWithCrLf) {
    EXPECT_EQ(ScoreTable().Text(),
              "Player1=9000\r\nPlayer2=8100\r\nPlayer3=7200\r\nPlayer4=6300\r\n"
              "Player5=5400\r\nPlayer6=4500\r\nPlayer7=3600\r\nPlayer8=2700\r\n"
              "Player9=1800\r\nPlayer10=900\r\n");
    EXPECT_EQ(ScoreTable(Lines{}).Text(), "");
    EXPECT_EQ(ScoreTable(Lines{""}).Text(), "\r\n");
}

TEST(ScoreTableText, OddLinesComeBackAsTheyWere) {
    const Lines odd = kDefault + Lines{"", "no equals", "=", "Zo\xC3\xAB=1", "Zo\xEB=2", "a=b=c"};
    EXPECT_EQ(ScoreTable::ReadLines(ScoreTable(odd).Text()), odd);
}

// A short table: nothing qualifies, nothing is written where no row is, and the table stays.
TEST(ScoreTable, ShortTableReadsNoTenthRowAndStaysAsItWas) {
    const Lines three{"A=3000", "B=2000", "C=1000"};
    ScoreTable table(three);
    EXPECT_EQ(table.RowScore(10), -1);
    table.SetRow(10, "X", "5");
    table.SetRowName(10, "X");
    table.ExchangeLines(9, 8);
    EXPECT_EQ(table.Lines(), three);
    EXPECT_EQ(table.Text(), "A=3000\r\nB=2000\r\nC=1000\r\n");
}

struct ShownCase {
    const char* name;
    QByteArray line;
    QString player;
    QString score;
    friend void PrintTo(const ShownCase& c, std::ostream* os) { *os << c.name; }
};

class ShownTextTest : public ::testing::TestWithParam<ShownCase> {};

TEST_P(ShownTextTest, GridShowsPlainText) {
    ScoreTableModel model;
    model.setLines({GetParam().line});
    EXPECT_EQ(model.data(model.index(0, 0), Qt::DisplayRole).toString(), GetParam().player);
    EXPECT_EQ(model.data(model.index(0, 1), Qt::DisplayRole).toString(), GetParam().score);
    EXPECT_EQ(model.table().Lines(), Lines{GetParam().line}) << "showing changed the bytes";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShownTextTest,
    ::testing::Values(ShownCase{"plain", "Player1=9000", "Player1", "9000"},
                      ShownCase{"UTF-8 name", "Zo\xC3\xAB=5", QString::fromUtf8("Zoë"), "5"},
                      ShownCase{"an older file's byte reads as Latin-1", "Zo\xEB=5",
                                QString::fromUtf8("Zoë"), "5"},
                      // One bad byte makes the whole line Latin-1, its name and its score alike.
                      ShownCase{"one line is read one way", "Ren\xC3\xA9=5\xFF",
                                QString::fromLatin1("Ren\xC3\xA9"), QString::fromLatin1("5\xFF")},
                      ShownCase{"line without equals sign", "4500", "", "4500"},
                      ShownCase{"markup is shown as it is", "<b>Bo</b>=1", "<b>Bo</b>", "1"}),
    testing::RowName<ShownCase>);

TEST(ScoreTableModel, TwoTitledColumnsThatCannotBeEdited) {
    ScoreTableModel model;
    EXPECT_EQ(model.rowCount(), 10);
    EXPECT_EQ(model.columnCount(), 2);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "Player");
    EXPECT_EQ(model.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), "Score");
    EXPECT_FALSE(model.flags(model.index(0, 0)).testFlag(Qt::ItemIsEditable));
    EXPECT_FALSE(model.setData(model.index(0, 0), "Mallory"));
    EXPECT_EQ(model.table().Lines(), kDefault);
}

TEST(ScoreTableModel, ChangesTellTheGridWhichRowsToRedraw) {
    ScoreTableModel model;
    std::vector<std::pair<int, int>> redrawn;
    QObject::connect(&model, &QAbstractItemModel::dataChanged,
                     [&](const QModelIndex& from, const QModelIndex& to) {
                         redrawn.emplace_back(from.row(), to.row());
                     });
    model.ExchangeLines(8, 9);
    model.SetRow(9, "Zoe", "1800");
    const std::vector<std::pair<int, int>> expected{{8, 8}, {9, 9}, {8, 8}};
    EXPECT_EQ(redrawn, expected);
    EXPECT_EQ(model.data(model.index(8, 0), Qt::DisplayRole).toString(), "Zoe");
    EXPECT_EQ(model.table().Lines()[9], "Player9=1800");
}

} // namespace
} // namespace vermo
