/*
 * Checks how a settings record becomes one line of ten numbers, how such a line is read back, and
 * how both work through the scrambled file. Reading takes fields from the left and stops at the
 * first that cannot be parsed or that the caller's check refuses; fields not taken keep the values
 * the record had. ReadSettingsText returns the number taken, whereas LoadSettingsFile returns
 * whether there was a file to read, even if nothing in it was usable. Two checks are used:
 * Playable bounds each field by itself, while Runnable judges the board's measures together.
 */
#include "store/SettingsFile.h"

#include "DataFiles.h"
#include "StoreTestSupport.h"
#include "game/Geometry.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include <ostream>

namespace vermo::store {

// GoogleTest finds this by argument-dependent lookup, so it stands outside the unnamed namespace
// below. Colours are printed in hex, and std::dec at the end keeps later numbers on the same
// stream decimal.
void PrintTo(const SettingsRecord& r, std::ostream* os) {
    *os << "{" << r.BorderWidth << ' ' << r.BoardWidth << ' ' << r.BoardHeight << ' '
        << r.SquaresDistance << ' ' << r.SquareSize << ' ' << r.Speed << std::hex << " 0x"
        << r.LinesColor << " 0x" << r.FoodColor << " 0x" << r.VermoColor << " 0x" << r.GroundColor
        << std::dec << "}";
}

namespace {

using support::At;
using support::Entries;
using support::FixedCalendar;
using support::NotAFile;
using support::ReadBytes;

// What the settings commands would accept.
bool Playable(const SettingsRecord& r) {
    // Colours are not looked at, so any 32-bit value passes. Speed is the only field with an upper
    // bound, which means that board sizes of any magnitude are accepted here, unlike in Runnable.
    return r.BorderWidth >= 0 && r.BoardWidth >= 1 && r.BoardHeight >= 1 &&
           r.SquaresDistance >= 1 && r.SquareSize >= 1 && r.Speed >= 1 && r.Speed <= 1000;
}

// Far from every start value, so a field taken from the file always shows.
const SettingsRecord& kChosen = support::settings::kOld;

// These are the values that a field keeps when a file does not supply it, so many expected records
// below rest on them. The 54 bytes include the final LF.
TEST(SettingsText, StartValuesGiveTheFamiliarLine) {
    const QByteArray text = SettingsText(SettingsRecord{});
    EXPECT_EQ(text, "3 25 25 3 14 900 16711680 255 -2147483634 -2147483630\n");
    EXPECT_EQ(text.size(), 54);
}

// Colours are held unsigned but written as signed 32-bit numbers: 0x8000000F has its top bit set
// and becomes 2147483663 - 4294967296 = -2147483633, and 0xFFFFFFFF becomes -1. 0x00123456 stays
// positive as 1193046.
TEST(SettingsText, SystemColoursAreWrittenNegative) {
    EXPECT_EQ(SettingsText(kChosen), "0 30 20 1 7 1 -2147483633 -2147483643 1193046 -1\n");
}

// Catches a start that writes the file anew: under another locale or on another day, the key it
// was written with would no longer fit.
TEST(SettingsFile, RoundTripsAndLoadingLeavesTheFileAsItWas) {
    QTemporaryDir dir;
    const QString path = dir.filePath("vermo.set");
    ASSERT_TRUE(SaveSettingsFile(path, kChosen, FixedCalendar(At(2024, 3, 8, 22))));

    const QByteArray disk = ReadBytes(path);
    // The line is plain 7-bit text, so its scrambled form has no line ends to widen and keeps its
    // length.
    EXPECT_EQ(disk.size(), SettingsText(kChosen).size());
    for (const char c : disk)
        EXPECT_GE(static_cast<unsigned char>(c), 0x80);

    // The clock has moved to the next day, so a load that saved the file again would change both
    // its last-write time and its bytes.
    const QDateTime today = At(2024, 3, 9, 7, 15);
    SettingsRecord loaded;
    ASSERT_TRUE(LoadSettingsFile(path, loaded, Playable, FixedCalendar(today)));

    EXPECT_EQ(loaded, kChosen);
    EXPECT_EQ(QFileInfo(path).lastModified(), At(2024, 3, 8, 22));
    EXPECT_EQ(ReadBytes(path), disk);
}

TEST(SettingsFile, CutOffSaveKeepsOldSettings) {
    if (!support::FileSizeLimitsExist())
        GTEST_SKIP() << "this system limits the size of no file";
    QTemporaryDir dir;
    const QString path = dir.filePath("vermo.set");
    ASSERT_TRUE(SaveSettingsFile(path, kChosen, FixedCalendar(At(2024, 3, 8))));

    // Starts as true, so only a false returned by the save itself satisfies the check below.
    bool saved = true;
    {
        // The start values need 54 bytes, so a limit of 10 cuts the save off. The limit is gone at
        // the end of the block, before the old file is read.
        const support::FileSizeLimit limit(10);
        ASSERT_TRUE(limit.active());
        saved = SaveSettingsFile(path, SettingsRecord{}, FixedCalendar(At(2024, 3, 9)));
    }

    EXPECT_FALSE(saved);
    EXPECT_EQ(Entries(dir.path()), QStringList{"vermo.set"});
    SettingsRecord loaded;
    // The reader's clock is at the day of the failed save, yet the settings decode, because the
    // file still carries the last-write time of 8 March.
    ASSERT_TRUE(LoadSettingsFile(path, loaded, Playable, FixedCalendar(At(2024, 3, 9))));
    EXPECT_EQ(loaded, kChosen);
}

struct SettingsFileCase {
    const char* name;
    QByteArray text; // the file's plain text
    // How many fields, counted from the left, were accepted; 10 means the whole record.
    int taken;
    // Fields left out of an initializer take the record's start values, so each case names only
    // what the text is expected to change.
    SettingsRecord expected;
    friend void PrintTo(const SettingsFileCase& c, std::ostream* os) { *os << c.name; }
};

class SettingsFileContent : public ::testing::TestWithParam<SettingsFileCase> {};

// Runs the same text through the parser directly and through a file, and both must give the same
// record. The file is written with ScrambleFile because SaveSettingsFile can write only
// well-formed records.
TEST_P(SettingsFileContent, FieldsUpToTheFirstFailureAreTaken) {
    const SettingsFileCase& c = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath("vermo.set");
    const auto cal = FixedCalendar(At(2024, 3, 9));
    ASSERT_TRUE(ScrambleFile(path, c.text, cal));

    SettingsRecord read;
    // The count tells a field that was taken from one that merely kept its start value, which
    // comparing the records cannot do when the two are equal.
    EXPECT_EQ(ReadSettingsText(c.text, read, Playable), c.taken);
    EXPECT_EQ(read, c.expected);

    SettingsRecord loaded;
    // True even for an empty or garbled file: the result says that a file was read, not that any
    // field was taken.
    EXPECT_TRUE(LoadSettingsFile(path, loaded, Playable, cal));
    EXPECT_EQ(loaded, c.expected);
    // Whatever it held, the file is still there, still scrambled, with all of its text.
    EXPECT_EQ(UnscrambleFile(path, cal), c.text);
}

// A number ends at its first non-digit, so "30x" gives 30 to the second field and the third fails
// at the x: two taken. Integers past 32 bits are refused, not wrapped. Colours may have a sign and
// up to 64 bits of magnitude, of which the low 32 bits are kept: 4294967296 gives 0 and
// -18446744073709551615 gives 1, but 18446744073709551616 is refused. White space of any kind
// separates fields, and whatever follows the tenth is ignored.
INSTANTIATE_TEST_SUITE_P(
    Store, SettingsFileContent,
    ::testing::Values(
        SettingsFileCase{"Empty", "", 0, {}},
        SettingsFileCase{"OnlySixValues",
                         "0 30 20 1 7 1\n",
                         6,
                         {.BorderWidth = 0,
                          .BoardWidth = 30,
                          .BoardHeight = 20,
                          .SquaresDistance = 1,
                          .SquareSize = 7,
                          .Speed = 1}},
        SettingsFileCase{"Garbage", "vermo settings\n", 0, {}},
        SettingsFileCase{"BinaryJunk", QByteArray("\x00\xFF\x1A\x80\r\x07 5", 8), 0, {}},
        SettingsFileCase{"ThirdValueNotANumber",
                         "0 30 x 1 7 1 1 2 3 4\n",
                         2,
                         {.BorderWidth = 0, .BoardWidth = 30}},
        SettingsFileCase{"DigitsRunIntoLetters",
                         "0 30x 20 1 7 1 1 2 3 4\n",
                         2,
                         {.BorderWidth = 0, .BoardWidth = 30}},
        SettingsFileCase{"SignWithoutDigits", "0 - 30 20 1 7 1 1 2 3 4\n", 1, {.BorderWidth = 0}},
        SettingsFileCase{"NegativeBorder", "-1 30 20 1 7 1 1 2 3 4\n", 0, {}},
        SettingsFileCase{
            "EmptyBoard", "0 30 0 1 7 1 1 2 3 4\n", 2, {.BorderWidth = 0, .BoardWidth = 30}},
        SettingsFileCase{
            "ZeroSquareSize",
            "0 30 20 1 0 1 1 2 3 4\n",
            4,
            {.BorderWidth = 0, .BoardWidth = 30, .BoardHeight = 20, .SquaresDistance = 1}},
        SettingsFileCase{"SpeedAboveMaximum",
                         "0 30 20 1 7 1001 1 2 3 4\n",
                         5,
                         {.BorderWidth = 0,
                          .BoardWidth = 30,
                          .BoardHeight = 20,
                          .SquaresDistance = 1,
                          .SquareSize = 7}},
        SettingsFileCase{"LargestInteger",
                         "2147483647 30 20 1 7 1 1 2 3 4\n",
                         10,
                         {.BorderWidth = 2147483647,
                          .BoardWidth = 30,
                          .BoardHeight = 20,
                          .SquaresDistance = 1,
                          .SquareSize = 7,
                          .Speed = 1,
                          .LinesColor = 1,
                          .FoodColor = 2,
                          .VermoColor = 3,
                          .GroundColor = 4}},
        SettingsFileCase{
            "IntegerPast32Bits", "0 2147483648 20 1 7 1 1 2 3 4\n", 1, {.BorderWidth = 0}},
        SettingsFileCase{
            "HugeNumber", "0 99999999999999999999999 20 1 7 1 1 2 3 4\n", 1, {.BorderWidth = 0}},
        SettingsFileCase{"ColourPast64Bits",
                         "0 30 20 1 7 1 18446744073709551616 2 3 4\n",
                         6,
                         {.BorderWidth = 0,
                          .BoardWidth = 30,
                          .BoardHeight = 20,
                          .SquaresDistance = 1,
                          .SquareSize = 7,
                          .Speed = 1}},
        SettingsFileCase{"ColoursKeepLow32Bits",
                         "0 30 20 1 7 1 4294967296 -1 18446744073709551615 "
                         "-18446744073709551615\n",
                         10,
                         {.BorderWidth = 0,
                          .BoardWidth = 30,
                          .BoardHeight = 20,
                          .SquaresDistance = 1,
                          .SquareSize = 7,
                          .Speed = 1,
                          .LinesColor = 0,
                          .FoodColor = 0xFFFFFFFF,
                          .VermoColor = 0xFFFFFFFF,
                          .GroundColor = 1}},
        SettingsFileCase{"LeadingPlusAndZeros",
                         "+0 0030 +020 01 +07 00001 -02147483633 +0002147483653 01193046 -0\n",
                         10,
                         {.BorderWidth = 0,
                          .BoardWidth = 30,
                          .BoardHeight = 20,
                          .SquaresDistance = 1,
                          .SquareSize = 7,
                          .Speed = 1,
                          .LinesColor = 0x8000000F,
                          .FoodColor = 0x80000005,
                          .VermoColor = 0x00123456,
                          .GroundColor = 0}},
        SettingsFileCase{"AnyWhiteSpaceBetweenFields",
                         "\t0\n30\v20\f1\r7  1\r\n-2147483633\n\n-2147483643 1193046\t-1", 10,
                         kChosen},
        // More than the file is read in at once, before a field and inside one.
        SettingsFileCase{"FieldAfterMoreSpaceThanIsReadAtOnce",
                         "0" + QByteArray(100000, ' ') +
                             "30 20 1 7 1 -2147483633 -2147483643 1193046 -1\n",
                         10, kChosen},
        SettingsFileCase{"MoreLeadingZerosThanAreReadAtOnce",
                         "0 " + QByteArray(140000, '0') +
                             "30 20 1 7 1 -2147483633 -2147483643 1193046 -1\n",
                         10, kChosen},
        SettingsFileCase{"NoFinalLineEnd", "0 30 20 1 7 1 -2147483633 -2147483643 1193046 -1", 10,
                         kChosen},
        SettingsFileCase{"TextAfterTenthValueIgnored",
                         "0 30 20 1 7 1 -2147483633 -2147483643 1193046 -1 junk 99\nmore\n", 10,
                         kChosen}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReadSettingsText, CheckSeesEarlierFieldsWithTheNewOne) {
    // This check compares two fields, so its answer depends on which of them have already been
    // taken when it runs.
    const auto notTallerThanWide = [](const SettingsRecord& r) {
        return r.BoardHeight <= r.BoardWidth;
    };
    SettingsRecord wide;
    EXPECT_EQ(ReadSettingsText("3 30 20 3 14 900 1 2 3 4", wide, notTallerThanWide), 10);
    SettingsRecord tall;
    // Width 30 passes against the starting height of 25. Height 40 then exceeds 30 and is refused,
    // so two fields are taken and the height stays 25.
    EXPECT_EQ(ReadSettingsText("3 30 40 3 14 900 1 2 3 4", tall, notTallerThanWide), 2);
    EXPECT_EQ(tall, (SettingsRecord{.BoardWidth = 30}));

    const auto foodVisible = [](const SettingsRecord& r) { return r.FoodColor != r.GroundColor; };
    SettingsRecord hidden;
    // The food colour 2 passes while the ground colour still has its start value. The tenth field
    // would make the two equal, so it is refused and nine are taken.
    EXPECT_EQ(ReadSettingsText("3 30 20 3 14 900 1 2 2 2", hidden, foodVisible), 9);
    // The outer parentheses keep the commas between the braces from splitting the macro's
    // arguments. The fields not named here were read too, but with numbers equal to the start
    // values.
    EXPECT_EQ(hidden, (SettingsRecord{.BoardWidth = 30,
                                      .BoardHeight = 20,
                                      .LinesColor = 1,
                                      .FoodColor = 2,
                                      .VermoColor = 2}));
}

// With nullptr as the check, zero and negative sizes are taken, and an integer field fails only
// outside -2147483648 to 2147483647.
TEST(ReadSettingsText, WithoutCheckOnlyTheWidthLimitsIntegers) {
    // The lowest int is written as -2147483647 - 1 because 2147483648 by itself does not fit an
    // int.
    const struct {
        const char* text;
        int taken;
        SettingsRecord expected;
    } rows[] = {
        {"-2147483648 2147483647 0 0 0 -5 0 0 0 0",
         10,
         {.BorderWidth = -2147483647 - 1,
          .BoardWidth = 2147483647,
          .BoardHeight = 0,
          .SquaresDistance = 0,
          .SquareSize = 0,
          .Speed = -5,
          .LinesColor = 0,
          .FoodColor = 0,
          .VermoColor = 0,
          .GroundColor = 0}},
        {"-2147483649 0 0 0 0 0 0 0 0 0", 0, {}},
        {"0 2147483648 0 0 0 0 0 0 0 0", 1, {.BorderWidth = 0}},
    };
    for (const auto& row : rows) {
        SettingsRecord r;
        // The rows share one test, so the text is added to each message to show which of them
        // failed.
        EXPECT_EQ(ReadSettingsText(row.text, r, nullptr), row.taken) << row.text;
        EXPECT_EQ(r, row.expected) << row.text;
    }
}

// What the main window asks of a record: a board whose grid can be allocated, in any look, and a
// speed level in range.
bool Runnable(const SettingsRecord& r) {
    // BoardFits gets all five measures at once, so a width may be refused beside one height and
    // accepted beside another. That is why the order in which fields reach this check matters.
    return BoardFits(r.BorderWidth, r.BoardWidth, r.BoardHeight, r.SquaresDistance, r.SquareSize) &&
           r.Speed >= 1 && r.Speed <= 1000;
}

// Uses the same case type as the file tests, but here the text goes straight to the parser and no
// file is written.
class RunnableRecords : public ::testing::TestWithParam<SettingsFileCase> {};

// A record that passes as a whole must be taken whole, even if one of its fields would fail beside
// the start values of those after it. Only when the whole is refused does the point where it first
// fails matter.
TEST_P(RunnableRecords, WholeRecordIsJudgedOnce) {
    const SettingsFileCase& c = GetParam();
    SettingsRecord read;
    EXPECT_EQ(ReadSettingsText(c.text, read, Runnable), c.taken);
    EXPECT_EQ(read, c.expected);
}

// Each row agrees with a limit of 2^28 on (columns + 2) * (rows + 2). 16382 by 16382 gives 16384 *
// 16384, exactly 2^28, and is taken; one more column is refused. 33554430 columns give 2^25 * 3
// with one row, which fits, but 2^25 * 9 with seven, which does not. They fail beside the starting
// 25 rows as well, so only the border is kept. Square size, gap and border may be as large as an
// int allows.
INSTANTIATE_TEST_SUITE_P(
    Store, RunnableRecords,
    ::testing::Values(
        // Regression: field by field, with 25 rows still in force, 2^25 - 2 columns made a grid of
        // a gibibyte and the whole record was lost.
        SettingsFileCase{"LongestSingleRowWhateverTheOrder",
                         "3 33554430 1 1 1 1000 1 2 3 4\n",
                         10,
                         {.BoardWidth = 33554430,
                          .BoardHeight = 1,
                          .SquaresDistance = 1,
                          .SquareSize = 1,
                          .Speed = 1000,
                          .LinesColor = 1,
                          .FoodColor = 2,
                          .VermoColor = 3,
                          .GroundColor = 4}},
        SettingsFileCase{"MillionByThreeOfOnePixel",
                         "3 1000000 3 1 1 900 1 2 3 4\n",
                         10,
                         {.BoardWidth = 1000000,
                          .BoardHeight = 3,
                          .SquaresDistance = 1,
                          .SquareSize = 1,
                          .LinesColor = 1,
                          .FoodColor = 2,
                          .VermoColor = 3,
                          .GroundColor = 4}},
        SettingsFileCase{"SixteenThousandSquare",
                         "3 16000 16000 1 1 1000 1 2 3 4\n",
                         10,
                         {.BoardWidth = 16000,
                          .BoardHeight = 16000,
                          .SquaresDistance = 1,
                          .SquareSize = 1,
                          .Speed = 1000,
                          .LinesColor = 1,
                          .FoodColor = 2,
                          .VermoColor = 3,
                          .GroundColor = 4}},
        SettingsFileCase{"SquareLargerThanAnyScreen",
                         "3 30 20 3 2000000000 1 1 2 3 4\n",
                         10,
                         {.BoardWidth = 30,
                          .BoardHeight = 20,
                          .SquareSize = 2000000000,
                          .Speed = 1,
                          .LinesColor = 1,
                          .FoodColor = 2,
                          .VermoColor = 3,
                          .GroundColor = 4}},
        SettingsFileCase{"LargestBorderAndGap",
                         "2147483647 16382 16382 2147483647 2147483647 1 1 2 3 4\n",
                         10,
                         {.BorderWidth = 2147483647,
                          .BoardWidth = 16382,
                          .BoardHeight = 16382,
                          .SquaresDistance = 2147483647,
                          .SquareSize = 2147483647,
                          .Speed = 1,
                          .LinesColor = 1,
                          .FoodColor = 2,
                          .VermoColor = 3,
                          .GroundColor = 4}},
        // Still too many cells: the fields before the first that makes the record unrunnable,
        // judged with the later ones as they were, are kept.
        SettingsFileCase{"GridTooLargeKeepsTheColumns",
                         "3 1000 300000 3 14 1 1 2 3 4\n",
                         2,
                         {.BoardWidth = 1000}},
        SettingsFileCase{"RowTooLongWithSevenRowsKeepsOnlyTheBorder",
                         "0 33554430 7 1 1 1 1 2 3 4\n",
                         1,
                         {.BorderWidth = 0}},
        SettingsFileCase{
            "OneCellPastTheLimit", "3 16383 16382 1 1 1 1 2 3 4\n", 2, {.BoardWidth = 16383}},
        SettingsFileCase{
            "LargeBoardWithSpeedZeroKeepsTheBoard",
            "3 16000 16000 1 1 0 1 2 3 4\n",
            5,
            {.BoardWidth = 16000, .BoardHeight = 16000, .SquaresDistance = 1, .SquareSize = 1}},
        SettingsFileCase{
            "LargeBoardCutShortStillTaken",
            "3 16000 16000 1 1\n",
            5,
            {.BoardWidth = 16000, .BoardHeight = 16000, .SquaresDistance = 1, .SquareSize = 1}}),
    [](const auto& info) { return std::string(info.param.name); });

struct NoFileCase {
    const char* name;
    NotAFile entry;
    friend void PrintTo(const NoFileCase& c, std::ostream* os) { *os << c.name; }
};

// Loading has to tell a missing or unusable entry from a file with bad content: here it returns
// false, there true.
class LoadWithoutRegularFile : public ::testing::TestWithParam<NoFileCase> {};

TEST_P(LoadWithoutRegularFile, ChangesNothing) {
    QTemporaryDir dir;
    const QString path = dir.filePath("vermo.set");
    if (!support::CanPlace(GetParam().entry))
        GTEST_SKIP() << "this system makes no such entry";
    ASSERT_TRUE(support::Place(GetParam().entry, path));
    const QStringList before = Entries(dir.path());

    // The record starts with values unlike the start values, so a load that reset it to those
    // before failing would be noticed.
    SettingsRecord r = kChosen;
    EXPECT_FALSE(LoadSettingsFile(path, r, Playable, FixedCalendar(At(2024, 3, 9))));

    EXPECT_EQ(r, kChosen);
    // A failed load must not create a file either, so the directory is compared with its listing
    // from before the call.
    EXPECT_EQ(Entries(dir.path()), before);
}

// The FIFO case guards against a hang: opening one to read normally waits for a writer, and none
// comes here.
INSTANTIATE_TEST_SUITE_P(Store, LoadWithoutRegularFile,
                         ::testing::Values(NoFileCase{"Missing", NotAFile::Missing},
                                           NoFileCase{"DirectoryNamedVermoSet",
                                                      NotAFile::Directory},
                                           NoFileCase{"Fifo", NotAFile::Fifo}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace vermo::store
