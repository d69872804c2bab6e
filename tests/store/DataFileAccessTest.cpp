// The data files tried as a hostile or unlucky environment would: foreign entries under their
// names, a file size limit, odd last-write times and a kill in the middle of the close.
#include "ChildProcess.h"
#include "DataFiles.h"
#include "StoreTestSupport.h"
#include "store/TextMode.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <ostream>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <tuple>
#include <vector>

namespace vermo::store {
namespace {

using support::At;
using support::DataFile;
using support::Describe;
using support::FixedCalendar;
using support::InChild;
using support::kDataFiles;
using support::NotAFile;
using support::Snapshot;

bool SetLastWriteSeconds(const QString& path, time_t seconds) {
    const timespec times[2] = {{0, UTIME_OMIT}, {seconds, 0}};
    return utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW) ==
           0;
}

time_t LastWriteSeconds(const QString& path) {
    struct stat st {};
    return lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mtim.tv_sec : -12345;
}

// ---- Something other than a regular file under the name ---------------------------------------

struct EntryCase {
    const char* name;
    NotAFile entry;
    friend void PrintTo(const EntryCase& c, std::ostream* os) { *os << c.name; }
};

class ForeignEntry : public ::testing::TestWithParam<std::tuple<DataFile, EntryCase>> {};

TEST_P(ForeignEntry, IsNeitherReadNorWrittenNorReplaced) {
    const auto& [file, entry] = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath(file.fileName);
    if (!support::Place(entry.entry, path)) {
        if (entry.entry == NotAFile::Device)
            GTEST_SKIP() << "making a device node needs a privilege this run does not have";
        FAIL() << "could not place " << entry.name;
    }
    // A link to a sound data file must not be read either.
    if (entry.entry == NotAFile::LinkToFile) {
        ASSERT_TRUE(
            ScrambleFile(QFile::symLinkTarget(path), file.newText, FixedCalendar(At(2024, 3, 8))));
    }
    const QStringList before = Snapshot(dir.path());
    const auto today = FixedCalendar(At(2024, 3, 9));

    EXPECT_EQ(file.load(path, today), std::nullopt) << "start-up took something from it";
    EXPECT_EQ(Snapshot(dir.path()), before) << "start-up changed something";

    EXPECT_FALSE(file.save(path, true, today)) << "the close reported a write";
    EXPECT_EQ(Snapshot(dir.path()), before) << "the close changed something";

    EXPECT_EQ(UnscrambleFile(path, today), std::nullopt);
    EXPECT_FALSE(RegularFileAt(path));
}

INSTANTIATE_TEST_SUITE_P(
    Store, ForeignEntry,
    ::testing::Combine(::testing::ValuesIn(kDataFiles),
                       ::testing::Values(EntryCase{"LinkToFile", NotAFile::LinkToFile},
                                         EntryCase{"DanglingLink", NotAFile::DanglingLink},
                                         EntryCase{"LinkToDirectory", NotAFile::LinkToDirectory},
                                         EntryCase{"Fifo", NotAFile::Fifo},
                                         EntryCase{"Socket", NotAFile::Socket},
                                         EntryCase{"Device", NotAFile::Device},
                                         EntryCase{"Directory", NotAFile::Directory})),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
    });

// ---- Plain failures of one data file ----------------------------------------------------------

class DataFileAccess : public ::testing::TestWithParam<DataFile> {};

TEST_P(DataFileAccess, SizeLimitFailsTheWritesInsteadOfEndingTheGame) {
    const DataFile& file = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath(file.fileName);
    ASSERT_TRUE(file.save(path, false, FixedCalendar(At(2024, 3, 8))));
    ASSERT_GT(QFileInfo(path).size(), 20);
    const QStringList before = Snapshot(dir.path());

    const int status = InChild([&] {
        // As `prlimit --fsize=20` starts the game: with the signal's default, which ends it.
        std::signal(SIGXFSZ, SIG_DFL);
        const rlimit limit{20, 20};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return 10;
        const auto today = FixedCalendar(At(2024, 3, 9));
        // Start-up reads the file; the close fails to replace it.
        if (file.load(path, today) != file.oldText)
            return 11;
        if (file.save(path, true, today))
            return 12;
        return 0;
    });

    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << Describe(status);
    EXPECT_EQ(Snapshot(dir.path()), before);
}

TEST_P(DataFileAccess, UnreadableTimeStillGivesADate) {
    // Far beyond any calendar on file systems that keep such times; clamped by the others.
    const DataFile& file = GetParam();
    // A memory file system keeps every time it is given.
    const QString base = QFileInfo(QStringLiteral("/dev/shm")).isWritable()
                             ? QStringLiteral("/dev/shm/vermo-XXXXXX")
                             : QDir::tempPath() + QStringLiteral("/vermo-XXXXXX");
    for (const time_t seconds : {time_t{LLONG_MAX}, time_t{LLONG_MIN}, time_t{1} << 45}) {
        QTemporaryDir dir(base);
        const QString path = dir.filePath(file.fileName);
        ASSERT_TRUE(file.save(path, false, FixedCalendar(At(2024, 3, 8))));
        ASSERT_TRUE(SetLastWriteSeconds(path, seconds));

        const auto decoded = UnscrambleFile(path, FixedCalendar(At(2024, 3, 9)));

        ASSERT_TRUE(decoded.has_value()) << seconds;
        EXPECT_EQ(decoded->size(), file.oldText.size()) << seconds;
        EXPECT_NE(file.load(path, FixedCalendar(At(2024, 3, 9))), std::nullopt) << seconds;
    }
}

INSTANTIATE_TEST_SUITE_P(Store, DataFileAccess, ::testing::ValuesIn(kDataFiles),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- A file the game may not write ------------------------------------------------------------

// The unprivileged user of the cases that need one; the system's "nobody".
constexpr uid_t kUser = 65534;
constexpr gid_t kGroup = 65534;

struct DeniedCase {
    const char* name;
    bool atStart; // the start's rewrite, or else the close
    mode_t mode;
    bool asUser;   // run by an unprivileged user rather than whoever runs the tests
    bool usersOwn; // owned by that user; else by the one who runs the tests
    friend void PrintTo(const DeniedCase& c, std::ostream* os) { *os << c.name; }
};

class NotWritable : public ::testing::TestWithParam<std::tuple<DataFile, DeniedCase>> {};

// Catches a save that replaces a file because the folder lets it, though the file itself may not
// be written: one made read-only, which binds root too, or another user's.
TEST_P(NotWritable, IsNeitherReplacedNorTouchedAndTheGameGoesOn) {
    const auto& [file, c] = GetParam();
    const bool root = geteuid() == 0;
    if (c.asUser && !c.usersOwn && !root)
        GTEST_SKIP() << "giving a file to another user needs root";
    QTemporaryDir dir;
    const QString path = dir.filePath(file.fileName);
    const QByteArray native = QFile::encodeName(path);
    ASSERT_TRUE(file.save(path, false, FixedCalendar(At(2024, 3, 8))));
    ASSERT_EQ(chmod(native.constData(), c.mode), 0);
    if (c.asUser && root) {
        // The folder lets that user replace any name in it.
        ASSERT_EQ(chmod(QFile::encodeName(dir.path()).constData(), 0777), 0);
        if (c.usersOwn) {
            ASSERT_EQ(lchown(native.constData(), kUser, kGroup), 0);
        }
    }
    const QStringList before = Snapshot(dir.path());
    struct stat old {};
    ASSERT_EQ(lstat(native.constData(), &old), 0);

    const int status = InChild([&] {
        if (c.asUser && root &&
            (setgroups(0, nullptr) != 0 || setresgid(kGroup, kGroup, kGroup) != 0 ||
             setresuid(kUser, kUser, kUser) != 0))
            return 10;
        const auto today = FixedCalendar(At(2024, 3, 9));
        if (c.atStart)
            return file.load(path, today) == file.oldText ? 0 : 11;
        return file.save(path, true, today) ? 12 : 0;
    });

    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << Describe(status) << " (11: the start did not read it, 12: the close reported a write)";
    struct stat now {};
    ASSERT_EQ(lstat(native.constData(), &now), 0);
    EXPECT_EQ(now.st_ino, old.st_ino) << "replaced";
    EXPECT_EQ(Snapshot(dir.path()), before) << "touched";
}

INSTANTIATE_TEST_SUITE_P(
    Store, NotWritable,
    ::testing::Combine(
        ::testing::ValuesIn(kDataFiles),
        ::testing::Values(DeniedCase{"Start_ReadOnly", true, 0444, false, false},
                          DeniedCase{"Close_ReadOnly", false, 0444, false, false},
                          DeniedCase{"Start_ReadOnlyOwnFileOfAUser", true, 0444, true, true},
                          DeniedCase{"Close_ReadOnlyOwnFileOfAUser", false, 0444, true, true},
                          DeniedCase{"Start_AnotherUsersFile", true, 0644, true, false},
                          DeniedCase{"Close_AnotherUsersFile", false, 0644, true, false})),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
    });

// ---- Last-write times around and before 1970 --------------------------------------------------

struct LastWriteCase {
    const char* name;
    time_t seconds;
    friend void PrintTo(const LastWriteCase& c, std::ostream* os) { *os << c.name; }
};

class LastWriteTime : public ::testing::TestWithParam<std::tuple<DataFile, LastWriteCase>> {};

TEST_P(LastWriteTime, GivesItsLocalDateAsTheKey) {
    const auto& [file, when] = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath(file.fileName);
    const QDateTime moment = QDateTime::fromSecsSinceEpoch(when.seconds);
    ASSERT_TRUE(moment.isValid());
    const auto today = FixedCalendar(At(2024, 3, 9));

    // Written by another hand: scrambled under that day's key, then given that time.
    ASSERT_TRUE(support::WriteBytes(
        path, ToTextMode(ScrambleText(file.oldText, DateKey(moment.date(), support::kUsLocale)))));
    ASSERT_TRUE(SetLastWriteSeconds(path, when.seconds));
    ASSERT_EQ(LastWriteSeconds(path), when.seconds) << "the file system keeps no such time";
    EXPECT_EQ(UnscrambleFile(path, today), file.oldText);

    // Written by the game at that moment, then read at start-up, which leaves it keyed to then.
    ASSERT_TRUE(file.save(path, false, FixedCalendar(moment)));
    EXPECT_EQ(LastWriteSeconds(path), when.seconds);
    EXPECT_EQ(file.load(path, today), file.oldText);
    EXPECT_EQ(UnscrambleFile(path, today), file.oldText);
    EXPECT_EQ(LastWriteSeconds(path), when.seconds);
}

INSTANTIATE_TEST_SUITE_P(
    Store, LastWriteTime,
    ::testing::Combine(
        ::testing::ValuesIn(kDataFiles),
        ::testing::Values(
            LastWriteCase{"Epoch", 0},
            LastWriteCase{"MidnightLocal1970",
                          time_t(QDateTime(QDate(1970, 1, 1), QTime(0, 0)).toSecsSinceEpoch())},
            LastWriteCase{"OneSecondBeforeEpoch", -1}, LastWriteCase{"OneSecondAfterEpoch", 1},
            LastWriteCase{"DayBeforeEpoch", -86400}, LastWriteCase{"Year1938", -1000000000},
            LastWriteCase{"Year1901", -2147483647}, LastWriteCase{"Year2038", 2147483648},
            LastWriteCase{"Year2400", 13569465600})),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
    });

// ---- A kill at any moment of the close --------------------------------------------------------

TEST(DataFiles, KillAtAnyMomentOfTheCloseLeavesEachFileOldOrNew) {
    QTemporaryDir dir;
    const auto path = [&dir](const DataFile& f) { return dir.filePath(f.fileName); };
    const auto today = FixedCalendar(At(2024, 3, 9));

    // The old files, kept as bytes so that each round starts from them again cheaply.
    struct Kept {
        QByteArray bytes;
        time_t seconds;
    };
    std::vector<Kept> kept;
    for (const DataFile& f : kDataFiles) {
        ASSERT_TRUE(f.save(path(f), false, FixedCalendar(At(2024, 3, 8))));
        kept.push_back({support::ReadBytes(path(f)), LastWriteSeconds(path(f))});
    }
    const auto restore = [&] {
        QDir(dir.path()).removeRecursively();
        QDir().mkpath(dir.path());
        for (std::size_t i = 0; i < std::size(kDataFiles); ++i)
            if (!support::WriteBytes(path(kDataFiles[i]), kept[i].bytes) ||
                !SetLastWriteSeconds(path(kDataFiles[i]), kept[i].seconds))
                return false;
        return true;
    };
    // The kills fall at random within a span that follows how long a close takes from the fork:
    // it shrinks when the child got to the end first and grows when the kill came first, so the
    // moments spread over the whole close even on a loaded machine. A fixed number of rounds, with
    // no clock: a slow machine takes longer, never fails for it.
    constexpr int kRounds = 200;
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    double spreadUs = 2000;
    int killed = 0, oldSeen = 0, newSeen = 0, strays = 0;
    for (int round = 0; round < kRounds; ++round) {
        ASSERT_TRUE(restore());
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            for (const DataFile& f : kDataFiles)
                f.save(path(f), true, today);
            _exit(0);
        }
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution<long>(0, long(spreadUs))(rng)));
        kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        const bool cut = WIFSIGNALED(status);
        killed += cut ? 1 : 0;
        spreadUs = std::clamp(spreadUs * (cut ? 1.1 : 0.9), 50.0, 200000.0);

        for (const DataFile& f : kDataFiles) {
            // The key comes from each file's own last-write time, whichever write it was.
            const auto text = UnscrambleFile(path(f), today);
            ASSERT_TRUE(text == f.oldText || text == f.newText)
                << f.name << " after kill " << round << ": "
                << (text ? text->toHex().constData() : "no regular file");
            (text == f.oldText ? oldSeen : newSeen)++;
        }
        // A new file only has a name for the moment of its rename, so a kill rarely leaves one;
        // the next start removes it.
        strays += int(support::Entries(dir.path()).size() - std::size(kDataFiles));
        for (const DataFile& f : kDataFiles)
            RemoveStrayFiles(path(f));
        ASSERT_EQ(support::Entries(dir.path()).size(), std::size(kDataFiles))
            << "a start left what a kill left behind";
    }
    std::printf("%d rounds, %d killed mid-close, files found old %d and new %d times, %d stray "
                "new files; last span %.0f us\n",
                kRounds, killed, oldSeen, newSeen, strays, spreadUs);
    // Kills fell both before and after files were replaced, and inside the close.
    EXPECT_GT(oldSeen, 0);
    EXPECT_GT(newSeen, 0);
    EXPECT_GT(killed, kRounds / 5);
}

} // namespace
} // namespace vermo::store
