// The data files on Windows, in Windows' own terms: the read-only attribute, directories and
// reparse points under the name, a write that fails, a kill in the middle of a replace, the local
// day of a last-write time and the user's short date format. Runs under Wine with TZ=XST-5 (five
// hours east of UTC, no daylight saving time), so a local day differs from the UTC day for five
// hours of each day; the tests that change the user's date format run alone.
#include "StoreTestSupport.h"
#include "StoreTexts.h"
#include "store/FileSystem.h"
#include "store/Scrambler.h"
#include "store/Seam.h"

#include "../game/RowName.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include <windows.h>

namespace vermo::store {
namespace {

using support::Entries;
using support::ReadBytes;
using test::kNew;
using test::kOld;


std::wstring Native(const QString& path) {
    return QDir::toNativeSeparators(path).toStdWString();
}

// The last-write time to the 100-nanosecond step, as Windows keeps it.
std::optional<quint64> LastWrite(const QString& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!::GetFileAttributesExW(Native(path).c_str(), GetFileExInfoStandard, &data))
        return std::nullopt;
    return quint64(data.ftLastWriteTime.dwHighDateTime) << 32 | data.ftLastWriteTime.dwLowDateTime;
}

bool SetLastWriteUtc(const QString& path, const QDateTime& utc) {
    const quint64 ticks = quint64(utc.toMSecsSinceEpoch() + 11644473600000) * 10000;
    const FILETIME time{DWORD(ticks), DWORD(ticks >> 32)};
    const HANDLE h = ::CreateFileW(Native(path).c_str(), FILE_WRITE_ATTRIBUTES, 7, nullptr,
                                   OPEN_EXISTING, 0, nullptr);
    const bool set = h != INVALID_HANDLE_VALUE && ::SetFileTime(h, nullptr, nullptr, &time);
    if (h != INVALID_HANDLE_VALUE)
        ::CloseHandle(h);
    return set;
}

// A calendar of the user's own short date format, at a fixed moment.
Calendar At(const QDateTime& moment) {
    return Calendar{std::nullopt, [moment] { return moment; }};
}

const QDateTime kMoment(QDate(2024, 3, 9), QTime(12, 0));

// ---- What stands at the name --------------------------------------------------------------------

struct NameCase {
    const char* name;
    // Puts something at path; false when this system cannot make it.
    std::function<bool(const QString& path)> place;
    bool loads;
    friend void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }
};

// The folder of this test program.
QString ProgramFolder() {
    wchar_t path[MAX_PATH];
    const DWORD n = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    return QFileInfo(QString::fromWCharArray(path, int(n))).absolutePath();
}

// Set up beside the test before every run: a link to a directory, which Wine shows as a reparse
// point, and a pipe, both made on the Linux side since Wine makes neither.
QString Prepared(const char* name) {
    return ProgramFolder() + QStringLiteral("/prepared/") + QString::fromLatin1(name);
}

class NameTest : public ::testing::TestWithParam<NameCase> {};

// Only a regular file that may be written is ever replaced; nothing else at the name is written,
// followed or replaced, and no temporary file stays behind.
TEST_P(NameTest, SaveLeavesItAsItWas) {
    QTemporaryDir dir;
    const QString path = dir.filePath("vermo.set");
    if (!GetParam().place(path))
        GTEST_SKIP() << "cannot be made here";
    const QFileInfo before(path);
    const std::optional<quint64> time = LastWrite(path);
    const QStringList entries = Entries(dir.path());
    const QByteArray bytes = before.isFile() ? ReadBytes(path) : QByteArray();

    EXPECT_FALSE(ScrambleFile(path, kNew, At(kMoment)));
    EXPECT_EQ(Entries(dir.path()), entries);
    EXPECT_EQ(LastWrite(path), time);
    EXPECT_EQ(QFileInfo(path).isDir(), before.isDir());
    if (before.isFile()) {
        EXPECT_EQ(ReadBytes(path), bytes);
    }
    EXPECT_EQ(UnscrambleFile(path, At(kMoment)).has_value(), GetParam().loads);
}

bool ReadOnlyFile(const QString& path) {
    return ScrambleFile(path, kOld, At(kMoment)) &&
           ::SetFileAttributesW(Native(path).c_str(), FILE_ATTRIBUTE_READONLY);
}

bool ReadOnlyHiddenFile(const QString& path) {
    return ScrambleFile(path, kOld, At(kMoment)) &&
           ::SetFileAttributesW(Native(path).c_str(),
                                FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
}

bool Directory(const QString& path) {
    return QDir().mkdir(path) && QFile(path + QStringLiteral("/inside")).open(QIODevice::WriteOnly);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NameTest,
    ::testing::Values(NameCase{"a file marked read-only", ReadOnlyFile, true},
                      NameCase{"a hidden file marked read-only", ReadOnlyHiddenFile, true},
                      NameCase{"a directory", Directory, false}),
    testing::RowName<NameCase>);

// The prepared entries cannot be made in a temporary folder from here, so they are tried where
// they stand.
struct PreparedCase {
    const char* name;
    const char* entry;
    friend void PrintTo(const PreparedCase& c, std::ostream* os) { *os << c.name; }
};

class PreparedTest : public ::testing::TestWithParam<PreparedCase> {};

TEST_P(PreparedTest, IsNeitherReadNorReplaced) {
    const QString path = Prepared(GetParam().entry);
    const QStringList entries = Entries(QFileInfo(path).path());
    ASSERT_EQ(entries, QStringList{"vermo.set"}) << "not prepared: " << path.toStdString();
    // A pipe has no attributes to read; a reparse point has its own.
    const DWORD attributes = ::GetFileAttributesW(Native(path).c_str());

    EXPECT_EQ(fs::LookAt(path).entry, fs::Entry::Other);
    EXPECT_FALSE(UnscrambleFile(path, At(kMoment)).has_value());
    EXPECT_FALSE(ScrambleFile(path, kNew, At(kMoment)));
    EXPECT_EQ(::GetFileAttributesW(Native(path).c_str()), attributes);
    EXPECT_EQ(Entries(QFileInfo(path).path()), entries);
}

INSTANTIATE_TEST_SUITE_P(Cases, PreparedTest,
                         ::testing::Values(PreparedCase{"a reparse point to a directory",
                                                        "dir-link/vermo.set"},
                                           PreparedCase{"a pipe", "pipe/vermo.set"}),
                         testing::RowName<PreparedCase>);

TEST(ReadOnlyAttribute, FileStaysWritableOnlyWithoutIt) {
    QTemporaryDir dir;
    const QString path = dir.filePath("vermo.sco");
    ASSERT_TRUE(ScrambleFile(path, kOld, At(kMoment)));
    EXPECT_TRUE(fs::LookAt(path).writable);
    ASSERT_TRUE(::SetFileAttributesW(Native(path).c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_FALSE(fs::LookAt(path).writable);
    ASSERT_TRUE(::SetFileAttributesW(Native(path).c_str(), FILE_ATTRIBUTE_NORMAL));
    EXPECT_TRUE(ScrambleFile(path, kNew, At(kMoment)));
    EXPECT_EQ(UnscrambleFile(path, At(kMoment)), kNew);
}

// A start reads the file a piece at a time and leaves it as it was, keyed to the day it was
// written.
TEST(Load, LeavesTheFileUnderTheKeyItWasWrittenWith) {
    QTemporaryDir dir;
    const QString path = dir.filePath("vermo.sco");
    ASSERT_TRUE(ScrambleFile(path, kOld, At(kMoment.addDays(-1))));
    QByteArray taken;
    EXPECT_EQ(UnscrambleFilePieces(
                  path, [&](QByteArrayView piece) { return taken.append(piece), true; },
                  At(kMoment)),
              Unscrambled::Read);
    EXPECT_EQ(taken, kOld);
    const auto reader = fs::Reader::Open(path);
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->LastWriteDay(), kMoment.addDays(-1).date());
    EXPECT_EQ(UnscrambleFile(path, At(kMoment)), kOld);
    EXPECT_EQ(Entries(dir.path()), QStringList{"vermo.sco"});
}

// The game names its files relative to the working directory.
TEST(Load, RewritesAFileNamedInTheWorkingDirectory) {
    QTemporaryDir dir;
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    const QString path = QStringLiteral("vermo.sco");
    const bool written = ScrambleFile(path, kOld, At(QDateTime::currentDateTime().addDays(-1)));
    const std::optional<QByteArray> loaded = UnscrambleFile(path);
    const bool rewritten = loaded && ScrambleFile(path, *loaded);
    const auto reader = fs::Reader::Open(path);
    const QDate day = reader ? reader->LastWriteDay() : QDate();
    const QStringList entries = Entries(dir.path());
    QDir::setCurrent(previous);
    EXPECT_TRUE(written);
    EXPECT_EQ(loaded, kOld);
    EXPECT_TRUE(rewritten);
    EXPECT_EQ(day, QDate::currentDate());
    EXPECT_EQ(entries, QStringList{"vermo.sco"});
}

// ---- A write that fails -------------------------------------------------------------------------

struct FailureCase {
    const char* name;
    seam::Step step;
    bool fileBefore;
    friend void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }
};

class FailedWriteTest : public ::testing::TestWithParam<FailureCase> {};

// Whichever step fails, the old file stays as it was, or none appears, and no temporary file is
// left beside it.
TEST_P(FailedWriteTest, LeavesTheOldFileAndNoTemporary) {
    QTemporaryDir dir;
    const QString path = dir.filePath("vermo.set");
    if (GetParam().fileBefore) {
        ASSERT_TRUE(ScrambleFile(path, kOld, At(kMoment.addDays(-3))));
    }
    const QStringList entries = Entries(dir.path());
    const std::optional<quint64> time = LastWrite(path);
    const QByteArray bytes = ReadBytes(path);

    int failed = 0;
    {
        const seam::ScopedHook hook([&](seam::Step step) {
            if (step != GetParam().step)
                return 0;
            ++failed;
            return 5; // as if the system said no
        });
        EXPECT_FALSE(ScrambleFile(path, kNew, At(kMoment)));
    }
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(Entries(dir.path()), entries);
    EXPECT_EQ(LastWrite(path), time);
    EXPECT_EQ(ReadBytes(path), bytes);
    if (GetParam().fileBefore) {
        EXPECT_EQ(UnscrambleFile(path), kOld);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FailedWriteTest,
    ::testing::Values(
        FailureCase{"setting the last-write time", seam::Step::SetLastWrite, true},
        FailureCase{"flushing to disk", seam::Step::FlushFile, true},
        FailureCase{"replacing the old file", seam::Step::Publish, true},
        FailureCase{"putting a first file in place", seam::Step::Publish, false}),
    testing::RowName<FailureCase>);

// A file that came in after the look is not replaced by a save that found none.
TEST(FailedWrite, FileThatCameInMeanwhileStays) {
    QTemporaryDir dir;
    const QString path = dir.filePath("vermo.sco");
    const seam::ScopedHook hook([&](seam::Step step) {
        if (step == seam::Step::Publish && !QFileInfo::exists(path)) {
            QFile file(path);
            file.open(QIODevice::WriteOnly);
            file.write("the player's own\n");
        }
        return 0;
    });
    EXPECT_FALSE(ScrambleFile(path, kNew, At(kMoment)));
    EXPECT_EQ(ReadBytes(path), "the player's own\n");
    EXPECT_EQ(Entries(dir.path()), QStringList{"vermo.sco"});
}

// ---- A kill in the middle of a save ------------------------------------------------------------

struct KillCase {
    const char* name;
    // The step at which the saving process stops to be killed.
    const char* step;
    const QByteArray& left;
    friend void PrintTo(const KillCase& c, std::ostream* os) { *os << c.name; }
};

class KillTest : public ::testing::TestWithParam<KillCase> {};

// The file is always either the old one or the new one, whole, and decodes under its last-write
// date; a temporary file the killed process left is recognised as abandoned and removed.
// A child that saves and stops at a step, and whose first line of output says it got there.
class SavingChild {
public:
    SavingChild(const QString& path, const char* step) {
        SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
        HANDLE write = nullptr;
        if (!::CreatePipe(&out, &write, &inherit, 0))
            return;
        ::SetHandleInformation(out, HANDLE_FLAG_INHERIT, 0);
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdOutput = write;
        startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
        std::wstring command = L"\"" + Native(ProgramFolder() + "/store_kill_child.exe") +
                               L"\" \"" + Native(path) + L"\" " +
                               QString::fromLatin1(step).toStdWString();
        started = ::CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                   nullptr, &startup, &process);
        ::CloseHandle(write);
    }
    ~SavingChild() {
        if (started) {
            ::TerminateProcess(process.hProcess, 1);
            ::CloseHandle(process.hProcess);
            ::CloseHandle(process.hThread);
        }
        if (out)
            ::CloseHandle(out);
    }
    // Its first line, once it is there.
    QByteArray line() {
        QByteArray text;
        char c = 0;
        DWORD n = 0;
        while (::ReadFile(out, &c, 1, &n, nullptr) && n == 1 && c != '\n')
            text += c;
        return text.trimmed();
    }
    bool kill() {
        return ::TerminateProcess(process.hProcess, 9) &&
               ::WaitForSingleObject(process.hProcess, 30000) == WAIT_OBJECT_0;
    }

    bool started = false;

private:
    HANDLE out = nullptr;
    PROCESS_INFORMATION process{};
};

TEST_P(KillTest, LeavesTheOldOrTheNewFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("vermo.set");
    ASSERT_TRUE(ScrambleFile(path, kOld));
    SavingChild child(path, GetParam().step);
    ASSERT_TRUE(child.started);
    ASSERT_EQ(child.line(), QByteArray(GetParam().step));
    ASSERT_TRUE(child.kill());

    EXPECT_EQ(UnscrambleFile(path), GetParam().left);
    for (const QString& entry : Entries(dir.path())) {
        if (entry == QLatin1String("vermo.set"))
            continue;
        EXPECT_TRUE(fs::IsReplacementName(entry, QStringLiteral("vermo.set"))) << entry.toStdString();
        EXPECT_TRUE(fs::RemoveIfAbandoned(dir.filePath(entry))) << entry.toStdString();
    }
    EXPECT_EQ(Entries(dir.path()), QStringList{"vermo.set"});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KillTest,
    ::testing::Values(KillCase{"while the new file is written", "write", kOld},
                      KillCase{"before the replace", "publish", kOld},
                      KillCase{"after the replace", "flush-folder", kNew}),
    testing::RowName<KillCase>);

// Another instance's start never removes the file a running save is writing.
TEST(Abandoned, ReplacementOfARunningSaveIsLeftAlone) {
    QTemporaryDir dir;
    const QString path = dir.filePath("vermo.sco");
    std::optional<bool> removed;
    const seam::ScopedHook hook([&](seam::Step step) {
        if (step == seam::Step::SetLastWrite)
            for (const QString& entry : Entries(dir.path()))
                removed = fs::RemoveIfAbandoned(dir.filePath(entry));
        return 0;
    });
    EXPECT_TRUE(ScrambleFile(path, kNew, At(kMoment)));
    EXPECT_EQ(removed, false);
    EXPECT_EQ(UnscrambleFile(path, At(kMoment)), kNew);
}

// ---- Dates --------------------------------------------------------------------------------------

struct DayCase {
    const char* name;
    QDateTime utc;
    QDate local;
    friend void PrintTo(const DayCase& c, std::ostream* os) { *os << c.name; }
};

class LastWriteDayTest : public ::testing::TestWithParam<DayCase> {};

TEST_P(LastWriteDayTest, IsTheLocalDay) {
    ASSERT_EQ(qgetenv("TZ"), "XST-5") << "the cases are for five hours east of UTC";
    QTemporaryDir dir;
    const QString path = dir.filePath("vermo.set");
    ASSERT_TRUE(QFile(path).open(QIODevice::WriteOnly));
    ASSERT_TRUE(SetLastWriteUtc(path, GetParam().utc));
    const auto reader = fs::Reader::Open(path);
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->LastWriteDay(), GetParam().local);
}

QDateTime Utc(int y, int mo, int d, int h, int mi, int s = 0, int ms = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LastWriteDayTest,
    ::testing::Values(
        DayCase{"the last moment of a local day", Utc(2024, 3, 9, 18, 59, 59, 999), QDate(2024, 3, 9)},
        DayCase{"local midnight starts the next day", Utc(2024, 3, 9, 19, 0), QDate(2024, 3, 10)},
        DayCase{"the evening before in UTC", Utc(2023, 12, 31, 20, 30), QDate(2024, 1, 1)},
        DayCase{"the first local hours of 1970 lie before the epoch", Utc(1969, 12, 31, 22, 0),
                QDate(1970, 1, 1)},
        DayCase{"the epoch itself", Utc(1970, 1, 1, 0, 0), QDate(1970, 1, 1)},
        DayCase{"a night of 1969", Utc(1969, 7, 20, 20, 17), QDate(1969, 7, 21)}),
    testing::RowName<DayCase>);

// A file scrambled late on a local day decodes as long as its last-write time stays that day, and
// turns to garbage when the time is moved across local midnight.
TEST(LastWriteDay, KeyFollowsTheLocalDayOfTheFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("vermo.sco");
    const QDateTime lateEvening(QDate(2024, 3, 9), QTime(23, 59, 59));
    ASSERT_TRUE(ScrambleFile(path, kOld, At(lateEvening)));
    EXPECT_EQ(UnscrambleFile(path, At(lateEvening)), kOld);
    ASSERT_TRUE(SetLastWriteUtc(path, Utc(2024, 3, 9, 19, 0, 1)));
    EXPECT_NE(UnscrambleFile(path, At(lateEvening)), kOld);
}

// The user's short date format, as Windows keeps it for the user, set for one test and put back.
class ShortDateFormat {
public:
    explicit ShortDateFormat(const wchar_t* format) {
        wchar_t old[80];
        if (::GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SSHORTDATE, old, 80))
            saved = old;
        set = ::SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SSHORTDATE, format);
    }
    ~ShortDateFormat() {
        if (!saved.empty())
            ::SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SSHORTDATE, saved.c_str());
    }
    bool set = false;

private:
    std::wstring saved;
};

struct FormatCase {
    const char* name;
    const wchar_t* format;
    QByteArray key;
    friend void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }
};

class DateKeyTest : public ::testing::TestWithParam<FormatCase> {};

// The key is the date as Windows writes it in the user's short date format, whatever that is, and
// a file keyed under it decodes under it.
TEST_P(DateKeyTest, IsTheUsersShortDate) {
    const ShortDateFormat format(GetParam().format);
    ASSERT_TRUE(format.set);
    EXPECT_EQ(DateKey(QDate(2024, 3, 9), Calendar{}), GetParam().key);

    QTemporaryDir dir;
    const QString path = dir.filePath("vermo.set");
    ASSERT_TRUE(ScrambleFile(path, kOld, At(kMoment)));
    EXPECT_EQ(ReadBytes(path).replace("\r\n", "\n"), ScrambleText(kOld, GetParam().key));
    EXPECT_EQ(UnscrambleFile(path, At(kMoment)), kOld);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DateKeyTest,
    ::testing::Values(
        FormatCase{"United States", L"M/d/yyyy", "3/9/2024"},
        FormatCase{"German", L"dd.MM.yyyy", "09.03.2024"},
        FormatCase{"ISO", L"yyyy-MM-dd", "2024-03-09"},
        FormatCase{"two-digit year", L"d/M/yy", "9/3/24"},
        FormatCase{"month name", L"dd-MMM-yy", "09-Mar-24"},
        FormatCase{"Japanese, in UTF-8", L"yyyy'\u5E74'M'\u6708'd'\u65E5'",
                   "2024\xE5\xB9\xB4" "3\xE6\x9C\x88" "9\xE6\x97\xA5"}),
    testing::RowName<FormatCase>);

// A change of the format between two runs makes the files decode to garbage, as the format is
// part of the key.
TEST(DateKey, ChangedFormatGivesGarbage) {
    QTemporaryDir dir;
    const QString path = dir.filePath("vermo.set");
    {
        const ShortDateFormat format(L"M/d/yyyy");
        ASSERT_TRUE(ScrambleFile(path, kOld, At(kMoment)));
    }
    const ShortDateFormat format(L"dd.MM.yyyy");
    EXPECT_NE(UnscrambleFile(path, At(kMoment)), kOld);
}

} // namespace
} // namespace vermo::store
