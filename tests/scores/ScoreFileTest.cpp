#include "scores/ScoreFile.h"
#include "scores/ScoreTable.h"

#include "../game/RowName.h"
#include "StoreTestSupport.h"
#include "store/TextMode.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>
#include <new>
#include <optional>
#include <ostream>
#include <vector>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QByteArray& bytes, std::ostream* os) {
    *os << '"' << bytes.left(200).toPercentEncoding(" =!$").toStdString()
        << (bytes.size() > 200 ? "...\"" : "\"");
}
QT_END_NAMESPACE

namespace vermo {
namespace {

using store::support::At;
using store::support::FixedCalendar;
using store::support::kUsLocale;
using store::support::NotAFile;
using store::support::ReadBytes;
using store::support::WriteBytes;

const QDateTime kWritten = At(2024, 3, 8, 22);
const QDateTime kToday = At(2024, 3, 9, 7, 15);

// The table's text as the scrambler sees it, each line ended by LF.
QByteArray Plain(const QList<QByteArray>& lines) {
    return ScoreTable(lines).Text();
}

// Catches a start that writes the file anew: under another locale or on another day, the key it
// was written with would no longer fit.
TEST(ScoreFile, ComesBackAtTheNextStartAndTheFileStaysAsItWas) {
    QTemporaryDir dir;
    const QString path = dir.filePath("vermo.sco");
    const ScoreTable table;
    ASSERT_TRUE(SaveScoreFile(path, table.Text(), FixedCalendar(kWritten)));

    // Ten lines of 7-bit text: one scrambled byte per character, LF included, nothing readable.
    const QByteArray disk = ReadBytes(path);
    EXPECT_EQ(disk.size(), table.Text().size());
    for (const char c : disk)
        EXPECT_GE(static_cast<unsigned char>(c), 0x80);

    const LoadedScores loaded = LoadScoreFile(path, FixedCalendar(kToday));
    EXPECT_EQ(loaded.state, ScoreFileState::Loaded);
    EXPECT_EQ(loaded.table.Lines(), ScoreTable::DefaultLines());
    EXPECT_EQ(QFileInfo(path).lastModified(), kWritten);
    EXPECT_EQ(ReadBytes(path), disk);
    // Decoded and written out in text mode, the file is the lines each ended by CR LF.
    EXPECT_EQ(store::ToTextMode(store::UnscrambleFile(path, FixedCalendar(kToday)).value()),
              "Player1=9000\r\nPlayer2=8100\r\nPlayer3=7200\r\nPlayer4=6300\r\n"
              "Player5=5400\r\nPlayer6=4500\r\nPlayer7=3600\r\nPlayer8=2700\r\n"
              "Player9=1800\r\nPlayer10=900\r\n");
}

TEST(ScoreFile, NoFileMeansTheDefaultsAndWritesNothing) {
    QTemporaryDir dir;
    const QString path = dir.filePath("vermo.sco");
    EXPECT_EQ(LoadScoreFile(path, FixedCalendar(kToday)).state, ScoreFileState::Absent);
    EXPECT_FALSE(QFileInfo::exists(path));
}

TEST(ScoreFile, SaveThatCannotReplaceTheFileSaysSo) {
    QTemporaryDir dir;
    const QString path = dir.filePath("vermo.sco");
    ASSERT_TRUE(QDir().mkdir(path));
    EXPECT_FALSE(SaveScoreFile(path, ScoreTable().Text(), FixedCalendar(kToday)));
    EXPECT_TRUE(QFileInfo(path).isDir());
}

// What may stand at the score file's path. Whatever it is, the start goes on, and a file that
// could be read keeps every byte it decoded to in the table, and every byte of its own on disk.
struct BadFileCase {
    const char* name;
    std::function<bool(const QString& path)> place;
    ScoreFileState state;
    qsizetype lines; // -1: whatever the decoded garbage splits into
    // The kind of entry the row places, where it is not a file.
    std::optional<NotAFile> kind = std::nullopt;
    friend void PrintTo(const BadFileCase& c, std::ostream* os) { *os << c.name; }
};

class BadScoreFile : public ::testing::TestWithParam<BadFileCase> {};

TEST_P(BadScoreFile, StartGoesOnAndNothingIsLost) {
    const BadFileCase& c = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath("vermo.sco");
    if (c.kind && !store::support::CanPlace(*c.kind))
        GTEST_SKIP() << "this system makes no such entry";
    ASSERT_TRUE(c.place(path));
    const QFileInfo before(path);
    // What the file decodes to under the key of its own last-write date.
    const QByteArray decoded =
        before.isFile()
            ? store::ScrambleText(store::FromTextMode(ReadBytes(path)),
                                  store::DateKey(before.lastModified().date(), kUsLocale))
            : QByteArray();
    const QByteArray bytes = before.isFile() ? ReadBytes(path) : QByteArray();

    const LoadedScores loaded = LoadScoreFile(path, FixedCalendar(kToday));

    EXPECT_EQ(loaded.state, c.state);
    if (c.state != ScoreFileState::Loaded) {
        EXPECT_EQ(QFileInfo(path).isDir(), before.isDir());
        EXPECT_EQ(QFileInfo(path).isFile(), before.isFile());
        return;
    }
    EXPECT_EQ(loaded.table.Text(), decoded);
    if (c.lines >= 0) {
        EXPECT_EQ(loaded.table.RowCount(), c.lines);
    }
    EXPECT_EQ(ReadBytes(path), bytes);
}

QList<QByteArray> ManyLines(int count) {
    QList<QByteArray> lines;
    for (int i = 0; i < count; ++i)
        lines.append("Player" + QByteArray::number(i) + '=' + QByteArray::number(100000 - i));
    return lines;
}

constexpr char kJunkBytes[] = "Ann=5\n\x01\x1A\xFF=\x80\n\0after the NUL\n";
const QByteArray kJunk(kJunkBytes, sizeof kJunkBytes - 1);

INSTANTIATE_TEST_SUITE_P(
    Cases, BadScoreFile,
    ::testing::Values(
        BadFileCase{"empty file", [](const QString& p) { return WriteBytes(p, ""); },
                    ScoreFileState::Loaded, 0},
        BadFileCase{"garbage that was never scrambled",
                    [](const QString& p) { return WriteBytes(p, "hello=1\r\nworld\r\n"); },
                    ScoreFileState::Loaded, -1},
        BadFileCase{
            "binary junk with NUL and Ctrl-Z keeps the bytes after the NUL on disk",
            [](const QString& p) { return store::ScrambleFile(p, kJunk, FixedCalendar(kWritten)); },
            ScoreFileState::Loaded, 2},
        BadFileCase{"a file keyed to another day decodes to garbage, kept as it is",
                    [](const QString& p) {
                        return store::ScrambleFile(p, Plain(ScoreTable::DefaultLines()),
                                                   FixedCalendar(kWritten)) &&
                               store::support::SetLastWrite(p, At(2024, 3, 1, 12));
                    },
                    ScoreFileState::Loaded, -1},
        BadFileCase{"100,000 lines all stay",
                    [](const QString& p) {
                        return store::ScrambleFile(p, Plain(ManyLines(100000)),
                                                   FixedCalendar(kWritten));
                    },
                    ScoreFileState::Loaded, 100000},
        BadFileCase{"a directory named vermo.sco",
                    [](const QString& p) { return store::support::Place(NotAFile::Directory, p); },
                    ScoreFileState::Unreadable, 0, NotAFile::Directory},
        BadFileCase{"a FIFO named vermo.sco",
                    [](const QString& p) { return store::support::Place(NotAFile::Fifo, p); },
                    ScoreFileState::Unreadable, 0, NotAFile::Fifo}),
    testing::RowName<BadFileCase>);

// Whatever stands at the name is looked at without following it: only nothing at all is absent,
// and anything but a regular file keeps the close away for as long as it stands there.
struct EntryCase {
    const char* name;
    NotAFile entry;
    ScoreFileState state;
    friend void PrintTo(const EntryCase& c, std::ostream* os) { *os << c.name; }
};

class ScoreFileEntry : public ::testing::TestWithParam<EntryCase> {};

TEST_P(ScoreFileEntry, DecidesWhetherTheCloseMayWrite) {
    const EntryCase& c = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath("vermo.sco");
    if (!store::support::CanPlace(c.entry))
        GTEST_SKIP() << "this system makes no such entry";
    if (!store::support::Place(c.entry, path)) {
        if (c.entry == NotAFile::Device)
            GTEST_SKIP() << "making a device node needs a privilege this run does not have";
        FAIL() << "could not place " << c.name;
    }
    // A followed link would find a sound score file.
    if (c.entry == NotAFile::LinkToFile) {
        ASSERT_TRUE(SaveScoreFile(QFile::symLinkTarget(path), ScoreTable().Text(),
                                  FixedCalendar(kWritten)));
    }

    const LoadedScores loaded = LoadScoreFile(path, FixedCalendar(kToday));

    EXPECT_EQ(loaded.state, c.state);
    EXPECT_EQ(MaySaveScoreFile(path, loaded.state, false), c.state == ScoreFileState::Absent);
    // Once it is gone, the close may write a new file in its place.
    const QByteArray native = QFile::encodeName(path);
    if (c.entry != NotAFile::Missing) {
        ASSERT_TRUE(unlink(native.constData()) == 0 || rmdir(native.constData()) == 0);
    }
    EXPECT_TRUE(MaySaveScoreFile(path, loaded.state, false));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScoreFileEntry,
    ::testing::Values(EntryCase{"Nothing", NotAFile::Missing, ScoreFileState::Absent},
                      EntryCase{"LinkToFile", NotAFile::LinkToFile, ScoreFileState::Unreadable},
                      EntryCase{"DanglingLink", NotAFile::DanglingLink, ScoreFileState::Unreadable},
                      EntryCase{"LinkToDirectory", NotAFile::LinkToDirectory,
                                ScoreFileState::Unreadable},
                      EntryCase{"Fifo", NotAFile::Fifo, ScoreFileState::Unreadable},
                      EntryCase{"Socket", NotAFile::Socket, ScoreFileState::Unreadable},
                      EntryCase{"Device", NotAFile::Device, ScoreFileState::Unreadable},
                      EntryCase{"Directory", NotAFile::Directory, ScoreFileState::Unreadable}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ScoreFile, HundredThousandLinesGoBackAsTheyCame) {
    QTemporaryDir dir;
    const QString path = dir.filePath("vermo.sco");
    const QList<QByteArray> lines = ManyLines(100000);
    ASSERT_TRUE(SaveScoreFile(path, ScoreTable(lines).Text(), FixedCalendar(kWritten)));
    EXPECT_EQ(LoadScoreFile(path, FixedCalendar(kToday)).table.Lines(), lines);
}

// A change of locale and back: the table is written under one locale's date format, a start and a
// close run under another, which decodes it to garbage, and the next start under the first
// locale must find exactly the lines it held. That holds only when the garbage went back byte
// for byte; the days are picked where the garbage holds what once got lost.
const QLocale kC = QLocale::c();
const QLocale kGerman(QLocale::German, QLocale::Germany);

// What a table scrambled under one locale's key decodes to under another's, on the same day.
QByteArray Garbled(const QByteArray& text, QDate day, const QLocale& from, const QLocale& to) {
    return store::ScrambleText(store::ScrambleText(text, store::DateKey(day, from)),
                               store::DateKey(day, to));
}

bool HasNul(const QByteArray& t) {
    return t.contains('\0');
}
bool HasLoneCr(const QByteArray& t) {
    for (qsizetype i = 0; i < t.size(); ++i)
        if (t[i] == '\r' && (i + 1 == t.size() || t[i + 1] != '\n'))
            return true;
    return false;
}
bool EndsWithoutBreak(const QByteArray& t) {
    return !t.endsWith('\n') && !t.endsWith('\r');
}

struct RoundTripCase {
    const char* name;
    QList<QByteArray> lines;
    const QLocale* other;
    bool (*garbage)(const QByteArray&); // what the garbled text must hold
    friend void PrintTo(const RoundTripCase& c, std::ostream* os) { *os << c.name; }
};

class LocaleRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(LocaleRoundTrip, TheTableComesBackWhole) {
    const RoundTripCase& c = GetParam();
    const QByteArray text = ScoreTable(c.lines).Text();
    QDate day;
    for (QDate d(2026, 1, 1); d.year() == 2026 && !day.isValid(); d = d.addDays(1))
        if (c.garbage(Garbled(text, d, kC, *c.other)))
            day = d;
    ASSERT_TRUE(day.isValid()) << "no day of 2026 garbles the table that way";
    SCOPED_TRACE(day.toString(Qt::ISODate).toStdString());
    const QDateTime moment(day, QTime(10, 0));
    const auto under = [&](const QLocale& locale) { return FixedCalendar(moment, locale); };

    QTemporaryDir dir;
    const QString path = dir.filePath("vermo.sco");
    ASSERT_TRUE(SaveScoreFile(path, text, under(kC)));

    // A start and a close under the other locale that writes the table (as one that changed it
    // would): the garbage goes back as it decoded.
    const LoadedScores garbled = LoadScoreFile(path, under(*c.other));
    ASSERT_EQ(garbled.state, ScoreFileState::Loaded);
    EXPECT_EQ(garbled.table.Text(), Garbled(text, day, kC, *c.other));
    ASSERT_TRUE(SaveScoreFile(path, garbled.table.Text(), under(*c.other)));

    // Back under the first one.
    const LoadedScores back = LoadScoreFile(path, under(kC));
    ASSERT_EQ(back.state, ScoreFileState::Loaded);
    EXPECT_EQ(back.table.Lines(), c.lines);
    EXPECT_EQ(store::UnscrambleFile(path, under(kC)), text);
}

const QList<QByteArray> kPlayers{"Bob Page=9000", "Player2=8100", "Player3=7200", "Player4=6300",
                                 "Player5=5400",  "Player6=4500", "Player7=3600", "Player8=2700",
                                 "Player9=1800",  "Player10=900"};

INSTANTIATE_TEST_SUITE_P(
    Cases, LocaleRoundTrip,
    ::testing::Values(
        RoundTripCase{"default table to en_US with a NUL", ScoreTable::DefaultLines(), &kUsLocale,
                      HasNul},
        RoundTripCase{"default table to en_US with a lone CR", ScoreTable::DefaultLines(),
                      &kUsLocale, HasLoneCr},
        RoundTripCase{"default table to en_US ending without a break", ScoreTable::DefaultLines(),
                      &kUsLocale, EndsWithoutBreak},
        RoundTripCase{"default table to de_DE with a NUL", ScoreTable::DefaultLines(), &kGerman,
                      HasNul},
        RoundTripCase{"default table to de_DE with a lone CR", ScoreTable::DefaultLines(), &kGerman,
                      HasLoneCr},
        RoundTripCase{"default table to de_DE ending without a break", ScoreTable::DefaultLines(),
                      &kGerman, EndsWithoutBreak},
        RoundTripCase{"player's table to en_US with a NUL", kPlayers, &kUsLocale, HasNul},
        RoundTripCase{"player's table to en_US with a lone CR", kPlayers, &kUsLocale, HasLoneCr},
        RoundTripCase{"player's table to en_US ending without a break", kPlayers, &kUsLocale,
                      EndsWithoutBreak},
        RoundTripCase{"player's table to de_DE with a NUL", kPlayers, &kGerman, HasNul},
        RoundTripCase{"player's table to de_DE with a lone CR", kPlayers, &kGerman, HasLoneCr},
        RoundTripCase{"player's table to de_DE ending without a break", kPlayers, &kGerman,
                      EndsWithoutBreak}),
    testing::RowName<RoundTripCase>);

// A load that does not finish, because memory runs out at one of its steps or because it is
// stopped there, leaves the file exactly as it was, and the close may not replace it.
struct FailedLoadCase {
    const char* name;
    ScoreLoadStep step;
    bool throws; // std::bad_alloc; otherwise the load is told to stop
    friend void PrintTo(const FailedLoadCase& c, std::ostream* os) { *os << c.name; }
};

class FailedLoad : public ::testing::TestWithParam<FailedLoadCase> {};

TEST_P(FailedLoad, LeavesTheFileAndKeepsTheCloseAway) {
    const FailedLoadCase& c = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath("vermo.sco");
    // Long enough that the split asks again half way.
    ASSERT_TRUE(SaveScoreFile(path, Plain(ManyLines(300000)), FixedCalendar(kWritten)));
    const QStringList before = store::support::Snapshot(dir.path());

    std::vector<ScoreLoadStep> asked;
    const ScoreLoadGate gate = [&](ScoreLoadStep step) {
        asked.push_back(step);
        if (step != c.step || (step == ScoreLoadStep::Split && asked.size() < 3))
            return true;
        if (c.throws)
            throw std::bad_alloc();
        return false;
    };
    ScoreFileState state = ScoreFileState::NotLoaded;
    if (c.throws) {
        EXPECT_THROW(state = LoadScoreFile(path, FixedCalendar(kToday), gate).state,
                     std::bad_alloc);
    } else {
        state = LoadScoreFile(path, FixedCalendar(kToday), gate).state;
    }
    EXPECT_EQ(state, ScoreFileState::NotLoaded);
    EXPECT_EQ(asked.back(), c.step);
    EXPECT_FALSE(MaySaveScoreFile(path, state, true));
    EXPECT_EQ(store::support::Snapshot(dir.path()), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FailedLoad,
    ::testing::Values(FailedLoadCase{"out of memory reading", ScoreLoadStep::Read, true},
                      FailedLoadCase{"out of memory splitting", ScoreLoadStep::Split, true},
                      FailedLoadCase{"stopped before reading", ScoreLoadStep::Read, false},
                      FailedLoadCase{"stopped while splitting", ScoreLoadStep::Split, false}),
    testing::RowName<FailedLoadCase>);

} // namespace
} // namespace vermo
