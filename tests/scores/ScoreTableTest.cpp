#include "scores/ScoreTable.h"
#include "scores/ScoreTableModel.h"

#include "../game/RowName.h"

#include <gtest/gtest.h>

#include <cstdlib>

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

// The operations that change the table. What the close would write is checked byte for byte:
// the breaks stay where they were, and only the changed lines differ.
struct ChangeCase {
    const char* name;
    QByteArray text;
    std::function<void(ScoreTable&)> change;
    QByteArray after;
    friend void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }
};

class RowChangeTest : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(RowChangeTest, ChangesOnlyWhatItSays) {
    ScoreTable table = ScoreTable::FromText(GetParam().text);
    GetParam().change(table);
    EXPECT_EQ(table.Text(), GetParam().after);
    EXPECT_EQ(table.Lines(), ScoreTable::FromText(GetParam().after).Lines());
}

const QByteArray kDefaultText = "Player1=9000\nPlayer2=8100\nPlayer3=7200\nPlayer4=6300\n"
                                "Player5=5400\nPlayer6=4500\nPlayer7=3600\nPlayer8=2700\n"
                                "Player9=1800\nPlayer10=900\n";

// The default text with `from` replaced by `to` once. A `from` mistyped alike in a case's input
// and its expectation would make both the same placeholder, so it stops the run instead.
QByteArray DefaultWith(const QByteArray& from, const QByteArray& to) {
    QByteArray text = kDefaultText;
    const qsizetype at = text.indexOf(from);
    if (at < 0)
        std::abort();
    return text.replace(at, from.size(), to);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RowChangeTest,
    ::testing::Values(
        ChangeCase{"renaming keeps the score", kDefaultText,
                   [](ScoreTable& t) { t.SetRowName(3, "Zed"); },
                   DefaultWith("Player3=7200", "Zed=7200")},
        ChangeCase{"renaming a line without equals sign keeps its text as score",
                   DefaultWith("Player5=5400", "5400"),
                   [](ScoreTable& t) { t.SetRowName(5, "Ann"); },
                   DefaultWith("Player5=5400", "Ann=5400")},
        ChangeCase{"renaming keeps further equals signs", DefaultWith("Player5=5400", "Al=1=2"),
                   [](ScoreTable& t) { t.SetRowName(5, "Bo"); },
                   DefaultWith("Player5=5400", "Bo=1=2")},
        ChangeCase{"renaming a missing row does nothing", "A=3\n",
                   [](ScoreTable& t) { t.SetRowName(2, "B"); }, "A=3\n"},
        ChangeCase{"score by name takes the first line so named", "Ann=1\nAnn=2\n",
                   [](ScoreTable& t) { EXPECT_EQ(t.SetScoreByName("Ann", "9"), 0); },
                   "Ann=9\nAnn=2\n"},
        ChangeCase{"score by name never matches a line without equals sign", "Ann\n=5\n",
                   [](ScoreTable& t) { EXPECT_EQ(t.SetScoreByName("", "7"), 1); }, "Ann\n=7\n"},
        ChangeCase{"score by name without a match does nothing", kDefaultText,
                   [](ScoreTable& t) { EXPECT_EQ(t.SetScoreByName("Nobody", "1"), -1); },
                   kDefaultText},
        ChangeCase{"exchange swaps two lines and moves nothing else", kDefaultText,
                   [](ScoreTable& t) { t.ExchangeLines(8, 9); },
                   DefaultWith("Player9=1800\nPlayer10=900", "Player10=900\nPlayer9=1800")},
        ChangeCase{"exchange past the end does nothing", kDefaultText,
                   [](ScoreTable& t) { t.ExchangeLines(9, 10); }, kDefaultText},
        // The breaks belong to the places, not to the lines: a last line without a break stays
        // last without one, and a CR LF between two lines stays between them.
        ChangeCase{"exchange keeps every break in its place", "a=1\rbb=2\r\nccc=3",
                   [](ScoreTable& t) { t.ExchangeLines(2, 0); }, "ccc=3\rbb=2\r\na=1"},
        ChangeCase{"exchange of neighbours across a CR LF", "x\r\nlonger=5\n",
                   [](ScoreTable& t) { t.ExchangeLines(0, 1); }, "longer=5\r\nx\n"},
        ChangeCase{"exchange with an empty line", "\r\nA=1\r",
                   [](ScoreTable& t) { t.ExchangeLines(1, 0); }, "A=1\r\n\r"},
        ChangeCase{"a changed line before a NUL keeps what follows the NUL",
                   QByteArray("A=1\nB=2\0C=3\n", 12),
                   [](ScoreTable& t) { t.SetRow(2, "Zoe", "50"); },
                   QByteArray("A=1\nZoe=50\0C=3\n", 15)},
        ChangeCase{"a changed line moves the lines after it along", "A=1\rB=2\r\nC=3",
                   [](ScoreTable& t) {
                       t.SetRow(1, "Zoe", "50");
                       t.SetRowName(3, "Cy");
                   },
                   "Zoe=50\rB=2\r\nCy=3"},
        // Entering a row once went through the name " " and could land in the wrong row.
        ChangeCase{"a row is entered where it belongs, whatever other rows are called",
                   DefaultWith("Player1=", " ="),
                   [](ScoreTable& t) { t.SetRow(10, "Zoe", "1800"); },
                   DefaultWith("Player1=", " =").replace("Player10=900", "Zoe=1800")},
        ChangeCase{"entering a row past the end of a short table does nothing", "A=3\nB=2\n",
                   [](ScoreTable& t) { t.SetRow(10, "Zoe", "1800"); }, "A=3\nB=2\n"},
        // A text with a line break or a NUL would make two lines of one, or end the table.
        ChangeCase{"a text that cannot stand in a line changes nothing", "A=3\nB=2\n",
                   [](ScoreTable& t) {
                       t.SetRow(1, "Zoe\nEve", "1");
                       t.SetRowName(2, "Zoe\r");
                       t.SetRow(2, "Zoe", QByteArray("1\0", 2));
                       EXPECT_EQ(t.SetScoreByName("A", "1\n2"), -1);
                   },
                   "A=3\nB=2\n"}),
    testing::RowName<ChangeCase>);

// How a decoded text splits into rows, and that the table keeps the text itself byte for byte:
// what the close writes back is exactly what was read.
struct ReadLinesCase {
    const char* name;
    QByteArray text;
    Lines lines;
    friend void PrintTo(const ReadLinesCase& c, std::ostream* os) { *os << c.name; }
};

class ReadLinesTest : public ::testing::TestWithParam<ReadLinesCase> {};

TEST_P(ReadLinesTest, SplitsAtEveryKindOfLineBreakAndKeepsEveryByte) {
    const ScoreTable table = ScoreTable::FromText(GetParam().text);
    EXPECT_EQ(table.Lines(), GetParam().lines);
    EXPECT_EQ(table.RowCount(), GetParam().lines.size());
    EXPECT_EQ(table.Text(), GetParam().text);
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
                      // Once the NUL ended the text itself, and the close dropped what followed it.
                      ReadLinesCase{"NUL ends the lines and what follows it is kept",
                                    QByteArray("a=1\nb\0c\nd=4\n", 12),
                                    {"a=1", "b"}},
                      ReadLinesCase{
                          "NUL right after a break", QByteArray("a=1\r\0\r\n", 7), {"a=1"}},
                      ReadLinesCase{"NUL first", QByteArray("\0a=1\n", 6), {}},
                      ReadLinesCase{"other bytes are kept", "\x1A\xFF=\x80\n", {"\x1A\xFF=\x80"}}),
    testing::RowName<ReadLinesCase>);

TEST(ScoreTableText, EveryLineEndsWithLf) {
    EXPECT_EQ(ScoreTable().Text(), kDefaultText);
    EXPECT_EQ(ScoreTable(Lines{}).Text(), "");
    EXPECT_EQ(ScoreTable(Lines{""}).Text(), "\n");
}

TEST(ScoreTableText, OddLinesComeBackAsTheyWere) {
    const Lines odd = kDefault + Lines{"", "no equals", "=", "Zo\xC3\xAB=1", "Zo\xEB=2", "a=b=c"};
    EXPECT_EQ(ScoreTable::FromText(ScoreTable(odd).Text()).Lines(), odd);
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
    EXPECT_EQ(table.Text(), "A=3000\nB=2000\nC=1000\n");
}

// Line starts take four bytes while the text is shorter than 4 GiB and eight beyond, also when a
// change makes a text pass that size; neither way loses a start.
TEST(LineStarts, WidenWhenTheTextPasses4GiB) {
    constexpr qsizetype beyond32 = qsizetype(1) << 32;
    LineStarts narrow;
    narrow.reserve(3, 1000);
    for (const qsizetype start : {qsizetype(0), qsizetype(10), qsizetype(4294967000)})
        narrow.push_back(start);
    narrow.shift(1, 3, 200, 4294967295);
    EXPECT_EQ(narrow[0], 0);
    EXPECT_EQ(narrow[1], 210);
    EXPECT_EQ(narrow[2], 4294967200);
    narrow.shift(2, 3, 1000, beyond32 + 904);
    EXPECT_EQ(narrow[1], 210);
    EXPECT_EQ(narrow[2], beyond32 + 904);
    narrow.shift(1, 3, -5, beyond32 + 899);
    EXPECT_EQ(narrow[1], 205);
    EXPECT_EQ(narrow[2], beyond32 + 899);

    LineStarts wide;
    wide.reserve(2, beyond32 * 2);
    wide.push_back(0);
    wide.push_back(beyond32 + 7);
    ASSERT_EQ(wide.size(), 2);
    EXPECT_EQ(wide[1], beyond32 + 7);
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

// A cell longer than the grid could ever show is cut to its first characters before the grid
// lays it out: a line of ten million bytes once froze the window for most of a minute.
struct CutCase {
    const char* name;
    QByteArray line;
    qsizetype chars;
    QString player;
    QString score;
    friend void PrintTo(const CutCase& c, std::ostream* os) { *os << c.name; }
};

class CellCutTest : public ::testing::TestWithParam<CutCase> {};

TEST_P(CellCutTest, ShowsTheStartAndKeepsTheLineWhole) {
    const CutCase& c = GetParam();
    ScoreTableModel model;
    model.setCellChars(c.chars);
    model.setLines({"Short=1", c.line});
    for (int pass = 0; pass < 2; ++pass) { // the second time from what was worked out once
        EXPECT_EQ(model.data(model.index(1, 0), Qt::DisplayRole).toString(), c.player);
        EXPECT_EQ(model.data(model.index(1, 1), Qt::DisplayRole).toString(), c.score);
        EXPECT_EQ(model.data(model.index(1, 1), Qt::AccessibleTextRole).toString(), c.score);
    }
    EXPECT_EQ(model.data(model.index(0, 0), Qt::DisplayRole).toString(), "Short");
    EXPECT_EQ(model.table().Lines(), (Lines{"Short=1", c.line}));
    // A changed line shows what it holds now, not what was worked out before.
    model.SetRow(2, QByteArray(40, 'Z'), "7");
    EXPECT_EQ(model.data(model.index(1, 0), Qt::DisplayRole).toString(), QString(c.chars, 'Z'));
    EXPECT_EQ(model.data(model.index(1, 1), Qt::DisplayRole).toString(), "7");
    model.ExchangeLines(0, 1);
    EXPECT_EQ(model.data(model.index(0, 0), Qt::DisplayRole).toString(), QString(c.chars, 'Z'));
    EXPECT_EQ(model.data(model.index(1, 0), Qt::DisplayRole).toString(), "Short");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CellCutTest,
    ::testing::Values(
        CutCase{"a line of a few times what fits shows as it is", "Abcdefgh=12345678", 5,
                "Abcdefgh", "12345678"},
        CutCase{"a long line shows the first characters of each part",
                "Abcdefghijklmnopqrstuvwxyz=1234567890123", 5, "Abcde", "12345"},
        CutCase{"a long line of UTF-8 is cut between characters",
                "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9=\xC3\xA9\xC3\xA9\xC3"
                "\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9",
                3, QString::fromUtf8("\xC3\xA9\xC3\xA9\xC3\xA9"),
                QString::fromUtf8("\xC3\xA9\xC3\xA9\xC3\xA9")},
        CutCase{
            "a character beyond 16 bits is never cut in half",
            "a\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80=b\xF0\x9F\x98\x80\xF0\x9F\x98\x80",
            2, "a", "b"},
        CutCase{"a long line that is not UTF-8 is cut byte by byte",
                "\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9=\xE9\xE9\xE9\xE9\xE9\xE9", 2,
                QString::fromLatin1("\xE9\xE9"), QString::fromLatin1("\xE9\xE9")}),
    testing::RowName<CutCase>);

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
