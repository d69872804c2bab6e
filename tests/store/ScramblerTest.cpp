/*
 * Pins down the scrambler at three levels: the byte transform, the key made from a date, and whole
 * files written and read back. Each text byte is XORed with the key byte at its position, the key
 * repeating, and the result is complemented, so the same call scrambles and restores. A file's key
 * is the short date, in the calendar's locale, of the moment of writing. That moment is also set
 * as the file's last-write time, from which a reader works out the key again, whatever its own
 * clock says. On disk a scrambled LF is stored as CR LF, and reading turns it back.
 */
#include "store/Scrambler.h"

#include "StoreTestSupport.h"
#include "store/TextMode.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include <ostream>

namespace vermo::store {
namespace {

using support::At;
using support::Entries;
using support::FixedCalendar;
using support::kUsLocale;
using support::NotAFile;
using support::ReadBytes;
using support::SetLastWrite;

// The result holds each byte value at its own index, NUL, CR and LF included. The counter is an
// int because an 8-bit one could not reach 256 and the loop would not end.
QByteArray AllByteValues() {
    QByteArray bytes;
    for (int b = 0; b < 256; ++b)
        bytes.append(static_cast<char>(b));
    return bytes;
}

// ---- The transform ----------------------------------------------------------------------------

TEST(ScrambleText, KnownBytes) {
    // ~('1' ^ 'A') = ~0x70 = 0x8F, ~('1' ^ 'B') = ~0x73 = 0x8C
    EXPECT_EQ(ScrambleText("AB", "1"), QByteArray("\x8F\x8C"));
}

// Equal bytes XOR to 0, whose complement is 0xFF. The 256 different key bytes show this for every
// byte value.
TEST(ScrambleText, TextEqualToKeyGivesAllOnes) {
    const QByteArray key = AllByteValues();
    EXPECT_EQ(ScrambleText(key, key), QByteArray(key.size(), '\xFF'));
}

// No text byte means no output byte, however long the key is. The key is reported in hex because
// one of them starts with NUL, where constData() would print nothing.
TEST(ScrambleText, EmptyTextStaysEmpty) {
    for (const QByteArray& key : {QByteArray("3/9/24"), QByteArray("\xFF"), AllByteValues()})
        EXPECT_TRUE(ScrambleText("", key).isEmpty()) << key.toHex().constData();
}

// Scrambling twice gives ~(k ^ ~(k ^ t)) = t for a key byte k and a text byte t, so one function
// serves both directions.
TEST(ScrambleText, IsItsOwnInverseAndKeepsLength) {
    const QByteArray text = AllByteValues().repeated(3);
    // 7-bit keys of several lengths and a UTF-8 one (Arabic digits).
    for (const QByteArray& key : {QByteArray("x"), QByteArray("3/9/24"), QByteArray("9 Mar 2024"),
                                  QByteArray("\xD9\xA9/\xD9\xA3")}) {
        const QByteArray scrambled = ScrambleText(text, key);
        EXPECT_EQ(scrambled.size(), text.size()) << key.constData();
        // A byte scrambles to itself only under a key byte of 0xFF, and none of these keys holds
        // one.
        EXPECT_NE(scrambled, text) << key.constData();
        EXPECT_EQ(ScrambleText(scrambled, key), text) << key.constData();
    }
}

TEST(ScrambleText, KeyRepeatsFromItsFirstByte) {
    const QByteArray key = "12/31/24";
    // One period is eight 'x' under the eight-byte key. The longer text has 3 * 8 + 2 = 26 bytes,
    // so it must show that period three times and then its first two bytes.
    const QByteArray period = ScrambleText(QByteArray(key.size(), 'x'), key);
    EXPECT_EQ(ScrambleText(QByteArray(3 * key.size() + 2, 'x'), key),
              period.repeated(4).left(3 * key.size() + 2));
}

TEST(ScrambleInPlace, PiecesAtTheirPositionsGiveTheWholeText) {
    // Lengths on both sides of every word and of eight keys, for keys of one to twenty bytes.
    const QByteArray text = AllByteValues().repeated(2).left(421);
    for (const QByteArray& key :
         {QByteArray("x"), QByteArray("3/9/24"), QByteArray("9 Mar 2024"),
          QByteArray("\xD9\xA9/\xD9\xA3/\xD9\xA2\xD9\xA0\xD9\xA2\xD9\xA4")}) {
        // The rule spelled out one byte at a time, so that the expected bytes do not come from the
        // code under test.
        QByteArray expected = text;
        for (qsizetype i = 0; i < text.size(); ++i)
            expected[i] = static_cast<char>(~(key[i % key.size()] ^ text[i]));
        // A cut at 0 makes the first piece empty, and one at 420 leaves a single byte for the
        // second.
        for (const qsizetype cut : {0, 1, 7, 8, 9, 63, 64, 65, 160, 161, 419, 420}) {
            QByteArray pieces = text;
            ScrambleInPlace(pieces.data(), cut, key, 0);
            // The last argument is the piece's offset in the whole text and selects the key byte
            // to start from. With the six-byte key 3/9/24 and a cut at 7, the second piece starts
            // at key byte 7 % 6 = 1. Passing 0 would garble any piece whose offset is not a
            // multiple of the key's length.
            ScrambleInPlace(pieces.data() + cut, pieces.size() - cut, key, cut);
            EXPECT_EQ(pieces, expected) << key.size() << " byte key, cut at " << cut;
        }
    }
}

// Two bytes below 0x80 XOR to a value below 0x80, and the complement sets the top bit: 0x7F under
// key byte 0x00 gives 0x80, the lowest result. The file tests build on this, since such output can
// hold neither CR nor LF.
TEST(ScrambleText, SevenBitTextAndKeyGiveHighBytes) {
    QByteArray text;
    for (int b = 0; b < 128; ++b)
        text.append(static_cast<char>(b));
    // The second key ends in a NUL, so its length is passed; without it the array would stop
    // before that byte.
    for (const QByteArray& key : {QByteArray("3/9/24"), QByteArray("\x7F\x01\x00", 3)})
        for (const char c : ScrambleText(text, key))
            EXPECT_GE(static_cast<unsigned char>(c), 0x80) << key.toHex().constData();
}

// ---- The date key -----------------------------------------------------------------------------

struct DateKeyCase {
    // Also used as the test's name, so it must be unique within the suite and made of letters and
    // digits.
    const char* name;
    QLocale locale;
    QByteArray key;
    // GoogleTest finds this for its reports; without it a failing case would be shown as raw
    // bytes.
    friend void PrintTo(const DateKeyCase& c, std::ostream* os) { *os << c.name; }
};

class DateKeyRendering : public ::testing::TestWithParam<DateKeyCase> {};

// The ninth of March tells the formats apart by the order of day and month, by zero padding and by
// the length of the year.
TEST_P(DateKeyRendering, UsesTheLocalesShortDateFormat) {
    EXPECT_EQ(DateKey(QDate(2024, 3, 9), GetParam().locale), GetParam().key);
}

INSTANTIATE_TEST_SUITE_P(Store, DateKeyRendering,
                         ::testing::Values(DateKeyCase{"UnitedStates", kUsLocale, "3/9/24"},
                                           DateKeyCase{"CLocale", QLocale::c(), "9 Mar 2024"},
                                           DateKeyCase{"Germany",
                                                       QLocale(QLocale::German, QLocale::Germany),
                                                       "09.03.24"}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Whole files ------------------------------------------------------------------------------

TEST(ScrambleFile, StoresScrambledSevenBitTextByteForByte) {
    QTemporaryDir dir;
    const QString path = dir.filePath("vermo.sco");
    const QByteArray text = "Alice=120\nBob=90\n";
    const QDateTime moment = At(2024, 3, 9, 10, 30);

    ASSERT_TRUE(ScrambleFile(path, text, FixedCalendar(moment)));

    const QByteArray disk = ReadBytes(path);
    EXPECT_EQ(disk, ScrambleText(text, "3/9/24"));
    // Scrambled 7-bit text contains no LF that could be widened to CR LF, so the file is exactly
    // as long as the text.
    EXPECT_EQ(disk.size(), text.size());
    for (const char c : disk)
        EXPECT_GE(static_cast<unsigned char>(c), 0x80);
    EXPECT_EQ(QFileInfo(path).lastModified(), moment);
    // The key holds a date but no time of day, so a file written at 10:30 can still be read at
    // 23:00.
    EXPECT_EQ(UnscrambleFile(path, FixedCalendar(At(2024, 3, 9, 23))), text);
}

TEST(ScrambleFile, PlainCrLfFileComesBackTheSameOnTheSameDay) {
    QTemporaryDir dir;
    const QString path = dir.filePath("vermo.sco");
    const QByteArray plainFile = "Alice=120\r\nBob=90\r\n\r\nend\r";
    const auto cal = FixedCalendar(At(2024, 3, 9, 8));

    ASSERT_TRUE(ScrambleFile(path, FromTextMode(plainFile), cal));
    // The 25 bytes hold three CR LF pairs, each one LF in the text, so 22 bytes are stored. The CR
    // at the end has no LF after it and stays.
    EXPECT_EQ(QFileInfo(path).size(), plainFile.size() - plainFile.count("\r\n"));

    const auto text = UnscrambleFile(path, cal);
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(ToTextMode(*text), plainFile);
}

TEST(ScrambleFile, EmptyTextGivesEmptyFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("vermo.sco");
    const auto cal = FixedCalendar(At(2024, 3, 9));

    ASSERT_TRUE(ScrambleFile(path, "", cal));
    EXPECT_TRUE(QFileInfo(path).isFile());
    EXPECT_EQ(QFileInfo(path).size(), 0);
    // An empty file gives an empty array inside the optional. That differs from nullopt, which
    // stands for no readable file.
    EXPECT_EQ(UnscrambleFile(path, cal), QByteArray());
}

TEST(ScrambleFile, ReplacesOldFileLeavingNothingElse) {
    QTemporaryDir dir;
    const QString path = dir.filePath("vermo.sco");
    // The old text is longer than the new one and has another day's key, so leftover bytes or a
    // stale last-write time would spoil the text read below.
    ASSERT_TRUE(ScrambleFile(path, "a much longer old text\n", FixedCalendar(At(2024, 3, 8))));

    const auto cal = FixedCalendar(At(2024, 3, 9));
    ASSERT_TRUE(ScrambleFile(path, "new\n", cal));

    EXPECT_EQ(UnscrambleFile(path, cal), QByteArray("new\n"));
    EXPECT_EQ(Entries(dir.path()), QStringList{"vermo.sco"});
}

// Catches a file that is read a piece at a time losing a CR LF, or a CR, that falls where one
// piece ends and the next begins.
TEST(UnscrambleFilePieces, LineEndsAcrossPiecesComeBackWhole) {
    QTemporaryDir dir;
    const QString path = dir.filePath("vermo.set");
    // The file's bytes as written by an earlier day: CR LF split at the first piece's end, a CR
    // alone at the second's, CR CR LF at the third's, and a CR as the last byte.
    QByteArray disk(4 * 65536 + 10, 'q');
    // These offsets assume that the file is read 65536 bytes at a time. If that size changes, they
    // must move with it, or the line ends no longer fall on the joins.
    disk[65535] = '\r';
    disk[65536] = '\n';
    disk[2 * 65536 - 1] = '\r';
    disk[3 * 65536 - 2] = '\r';
    disk[3 * 65536 - 1] = '\r';
    disk[3 * 65536] = '\n';
    disk[disk.size() - 1] = '\r';
    ASSERT_TRUE(support::WriteBytes(path, disk));
    ASSERT_TRUE(SetLastWrite(path, At(2024, 3, 8, 12)));
    const QByteArray text = ScrambleText(FromTextMode(disk), "3/8/24");
    // Only the two CR LF pairs shrink, by one byte each. In CR CR LF the first CR stays, as do the
    // lone ones.
    ASSERT_EQ(text.size(), disk.size() - 2);

    QByteArray taken;
    const auto today = FixedCalendar(At(2024, 3, 9));
    const Unscrambled result = UnscrambleFilePieces(
        path,
        [&](QByteArrayView piece) {
            // A view owns no bytes, so the piece is copied before the callback returns.
            taken += piece;
            return true;
        },
        today);

    EXPECT_EQ(result, Unscrambled::Read);
    EXPECT_TRUE(taken == text);
    EXPECT_TRUE(ReadBytes(path) == disk);
    // A changed last-write time would also change the key that the next reader works out.
    EXPECT_EQ(QFileInfo(path).lastModified(), At(2024, 3, 8, 12));
}

TEST(ScrambleFile, MomentBeforeMidnightGivesBothKeyAndLastWriteTime) {
    QTemporaryDir dir;
    const QString path = dir.filePath("vermo.sco");
    const QByteArray text = "Alice=120\n";
    const QDateTime beforeMidnight = At(2024, 12, 31, 23, 59, 59, 999);
    // A clock that has crossed midnight by the time it is asked again.
    int calls = 0;
    // The first call gives the last millisecond of 31 December, later ones 1 January. Were the
    // clock read once for the key and again for the last-write time, the file would be scrambled
    // with 12/31/24 but dated 1/1/25, and no longer decode.
    const Calendar cal{kUsLocale,
                       [&] { return calls++ == 0 ? beforeMidnight : At(2025, 1, 1, 0, 0, 0, 1); }};

    ASSERT_TRUE(ScrambleFile(path, text, cal));

    EXPECT_EQ(calls, 1);
    EXPECT_EQ(QFileInfo(path).lastModified(), beforeMidnight);
    EXPECT_EQ(ReadBytes(path), ScrambleText(text, "12/31/24"));
    // If the clock is asked now, it says 1 January, so the text comes back only when the key is
    // taken from the file's last-write time.
    EXPECT_EQ(UnscrambleFile(path, cal), text);
}

// A text byte chosen so that it scrambles to each wanted byte under the key, set amid a name.
struct ControlByteCase {
    const char* name;
    QByteArray scrambledTo; // what the chosen text bytes turn into
    QByteArray storedAs;    // how those land in the file
    friend void PrintTo(const ControlByteCase& c, std::ostream* os) { *os << c.name; }
};

class ScrambledControlBytes : public ::testing::TestWithParam<ControlByteCase> {};

TEST_P(ScrambledControlBytes, SurviveTheRoundTrip) {
    const ControlByteCase& c = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath("vermo.sco");
    const auto cal = FixedCalendar(At(2024, 3, 9));
    const QByteArray key = DateKey(QDate(2024, 3, 9), kUsLocale);

    const qsizetype at = 3;
    QByteArray text = "Jos=120\nAnn=90\n";
    // Solves the scramble rule for the text byte: t = ~wanted ^ k. For 0x1A at index 3 the key
    // byte is '/', 0x2F, so t = 0xE5 ^ 0x2F = 0xCA, and ~(0x2F ^ 0xCA) is 0x1A again. The key must
    // be the one ScrambleFile uses under this calendar.
    for (qsizetype i = 0; i < c.scrambledTo.size(); ++i)
        text[at + i] = static_cast<char>(~c.scrambledTo[i] ^ key[(at + i) % key.size()]);

    ASSERT_TRUE(ScrambleFile(path, text, cal));

    const QByteArray disk = ReadBytes(path);
    EXPECT_EQ(disk.mid(at, c.storedAs.size()), c.storedAs);
    // The other text bytes are 7-bit and scramble to 0x80 or above, so only the chosen LFs add a
    // CR to the file.
    EXPECT_EQ(disk.size(), text.size() + c.scrambledTo.count('\n'));
    EXPECT_EQ(UnscrambleFile(path, cal), text);
}

// Ctrl-Z ends the input in a C library text-mode read on Windows; here reading must go on past it.
// In CrThenLf, CR LF is stored as CR CR LF, and reading must drop just one CR to give the pair
// back.
INSTANTIATE_TEST_SUITE_P(Store, ScrambledControlBytes,
                         ::testing::Values(ControlByteCase{"CtrlZ", "\x1A", "\x1A"},
                                           ControlByteCase{"Lf", "\n", "\r\n"},
                                           ControlByteCase{"LoneCr", "\r", "\r"},
                                           ControlByteCase{"CrThenLf", "\r\n", "\r\r\n"},
                                           ControlByteCase{"CtrlZThenLf", "\x1A\n", "\x1A\r\n"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct LastWriteCase {
    const char* name;
    QDateTime movedTo;
    bool decodes;
    friend void PrintTo(const LastWriteCase& c, std::ostream* os) { *os << c.name; }
};

class MovedLastWriteTime : public ::testing::TestWithParam<LastWriteCase> {};

// The reader's clock stays on 9 March in each case, so the file's last-write date alone decides
// whether the text comes back.
TEST_P(MovedLastWriteTime, DecodesOnlyOnTheSameDay) {
    QTemporaryDir dir;
    const QString path = dir.filePath("vermo.sco");
    const QByteArray text = "3 25 25 3 14 900 16711680 255 -2147483634 -2147483630\n";
    ASSERT_TRUE(ScrambleFile(path, text, FixedCalendar(At(2024, 3, 9, 0, 0, 0, 0))));
    ASSERT_TRUE(SetLastWrite(path, GetParam().movedTo));

    const auto decoded = UnscrambleFile(path, FixedCalendar(At(2024, 3, 9, 23)));

    ASSERT_TRUE(decoded.has_value());
    // A wrong key is not reported: the call still gives a value, only garbled. The length holds
    // because the stored bytes are all 0x80 or above, with no CR LF to shrink.
    EXPECT_EQ(decoded->size(), text.size());
    EXPECT_EQ(*decoded == text, GetParam().decodes);
}

INSTANTIATE_TEST_SUITE_P(
    Store, MovedLastWriteTime,
    ::testing::Values(LastWriteCase{"LateTheSameDay", At(2024, 3, 9, 23, 59, 59, 999), true},
                      LastWriteCase{"JustAfterMidnight", At(2024, 3, 10, 0, 0, 0, 0), false},
                      LastWriteCase{"TheDayBefore", At(2024, 3, 8, 12), false},
                      LastWriteCase{"SameDayOneYearOn", At(2025, 3, 9, 12), false}),
    [](const auto& info) { return std::string(info.param.name); });

// The date is the same on both sides, but one locale gives the key 3/9/24 and the other 9 Mar
// 2024, so a file is readable only under the date format it was written with.
TEST(ScrambleFile, DateFormatChangeDecodesToGarbage) {
    QTemporaryDir dir;
    const QString path = dir.filePath("vermo.sco");
    const QByteArray text = "Alice=120\n";
    ASSERT_TRUE(ScrambleFile(path, text, FixedCalendar(At(2024, 3, 9), kUsLocale)));

    const auto decoded = UnscrambleFile(path, FixedCalendar(At(2024, 3, 9), QLocale::c()));
    ASSERT_TRUE(decoded.has_value());
    EXPECT_NE(*decoded, text);
}

// ---- Failures ---------------------------------------------------------------------------------

TEST(ScrambleFile, DirectoryInTheFilesPlaceIsLeftAlone) {
    QTemporaryDir dir;
    const QString path = dir.filePath("vermo.sco");
    ASSERT_TRUE(support::Place(NotAFile::Directory, path));

    EXPECT_FALSE(ScrambleFile(path, "Alice=120\n", FixedCalendar(At(2024, 3, 9))));

    EXPECT_TRUE(QFileInfo(path).isDir());
    EXPECT_TRUE(Entries(path).isEmpty());
    EXPECT_EQ(Entries(dir.path()), QStringList{"vermo.sco"});
}

// The missing parent directory is not made on the way; the write fails instead.
TEST(ScrambleFile, MissingDirectoryCreatesNothing) {
    QTemporaryDir dir;
    const QString path = dir.filePath("gone/vermo.sco");

    EXPECT_FALSE(ScrambleFile(path, "Alice=120\n", FixedCalendar(At(2024, 3, 9))));

    EXPECT_TRUE(Entries(dir.path()).isEmpty());
}

TEST(ScrambleFile, CutOffWriteKeepsOldFile) {
    if (!support::FileSizeLimitsExist())
        GTEST_SKIP() << "this system limits the size of no file";
    QTemporaryDir dir;
    const QString path = dir.filePath("vermo.sco");
    const QByteArray oldText = "Alice=120\n";
    const QDateTime oldMoment = At(2024, 3, 8, 9);
    ASSERT_TRUE(ScrambleFile(path, oldText, FixedCalendar(oldMoment)));
    const QByteArray oldBytes = ReadBytes(path);

    // Starts as true, so the check below passes only if the call itself returned false.
    bool written = true;
    {
        // The limit lasts only to the end of this block, so the checks after it run without one.
        // The 4096-byte text cannot fit in 16 bytes, which makes the write fail part way.
        const support::FileSizeLimit limit(16);
        ASSERT_TRUE(limit.active());
        written = ScrambleFile(path, QByteArray(4096, 'x'), FixedCalendar(At(2024, 3, 9)));
    }

    EXPECT_FALSE(written);
    EXPECT_EQ(ReadBytes(path), oldBytes);
    EXPECT_EQ(QFileInfo(path).lastModified(), oldMoment);
    EXPECT_EQ(Entries(dir.path()), QStringList{"vermo.sco"});
    // The old last-write time survived along with the old bytes, so the key for 8 March still fits
    // although the reader's clock says 9 March.
    EXPECT_EQ(UnscrambleFile(path, FixedCalendar(At(2024, 3, 9))), oldText);
}

struct NoFileCase {
    const char* name;
    NotAFile entry;
    friend void PrintTo(const NoFileCase& c, std::ostream* os) { *os << c.name; }
};

class UnscrambleWithoutRegularFile : public ::testing::TestWithParam<NoFileCase> {};

// Opening a FIFO to read normally blocks until a writer appears, so an implementation that opened
// the path without checking its kind could hang here rather than fail.
TEST_P(UnscrambleWithoutRegularFile, GivesNothingAndTouchesNothing) {
    QTemporaryDir dir;
    const QString path = dir.filePath("vermo.sco");
    if (!support::CanPlace(GetParam().entry))
        GTEST_SKIP() << "this system makes no such entry";
    ASSERT_TRUE(support::Place(GetParam().entry, path));
    const QStringList before = Entries(dir.path());

    EXPECT_EQ(UnscrambleFile(path, FixedCalendar(At(2024, 3, 9))), std::nullopt);

    EXPECT_EQ(Entries(dir.path()), before);
}

INSTANTIATE_TEST_SUITE_P(Store, UnscrambleWithoutRegularFile,
                         ::testing::Values(NoFileCase{"Missing", NotAFile::Missing},
                                           NoFileCase{"Directory", NotAFile::Directory},
                                           NoFileCase{"Fifo", NotAFile::Fifo}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace vermo::store
