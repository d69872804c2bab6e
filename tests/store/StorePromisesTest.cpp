// What a save or a load promises when something happens between two of its steps: another entry
// put at the name, a system call failing, another instance starting. Each is forced through the
// store's seam at that very moment instead of hoped for.
#include "DataFiles.h"
#include "StoreTestSupport.h"
#include "store/Seam.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace vermo::store {
namespace {

using seam::Step;
using support::At;
using support::DataFile;
using support::Entries;
using support::FixedCalendar;
using support::kDataFiles;
using support::Snapshot;

const char* StepName(Step step) {
    switch (step) {
    case Step::OpenToRead:
        return "OpenToRead";
    case Step::SetLastWrite:
        return "SetLastWrite";
    case Step::FlushFile:
        return "FlushFile";
    case Step::NameFile:
        return "NameFile";
    case Step::Publish:
        return "Publish";
    case Step::FlushFolder:
        return "FlushFolder";
    }
    return "?";
}

// Records every step a save or a load reaches, and acts once, the first time it reaches `step`.
// What the act itself sets off (another instance's load, say) runs past the seam untouched.
class Between {
public:
    Between() : hook_([this](Step s) { return enter(s); }) {}

    void at(Step step, std::function<int()> act) {
        step_ = step;
        act_ = std::move(act);
    }
    int reached(Step step) const { return int(std::count(steps_.begin(), steps_.end(), step)); }
    const std::vector<Step>& steps() const { return steps_; }

private:
    int enter(Step step) {
        if (inside_)
            return 0;
        steps_.push_back(step);
        if (step != step_ || !act_)
            return 0;
        inside_ = true;
        const int error = std::exchange(act_, nullptr)();
        inside_ = false;
        return error;
    }

    std::vector<Step> steps_;
    Step step_{};
    std::function<int()> act_;
    bool inside_ = false;
    seam::ScopedHook hook_;
};

const auto kYesterday = FixedCalendar(At(2024, 3, 8, 18));
const auto kToday = FixedCalendar(At(2024, 3, 9, 9));

// A close writes the new text.
bool Close(const DataFile& file, const QString& path) {
    return file.save(path, true, kToday);
}

mode_t ModeOf(const QString& path) {
    struct stat st {};
    return lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

bool SetMode(const QString& path, mode_t mode) {
    return chmod(QFile::encodeName(path).constData(), mode) == 0;
}

// ---- Between the look and the open of a load --------------------------------------------------

enum class Swapped { AnotherFile, Link, Fifo };

struct SwapCase {
    const char* name;
    Swapped entry;
    friend void PrintTo(const SwapCase& c, std::ostream* os) { *os << c.name; }
};

class SwapBeforeOpen : public ::testing::TestWithParam<std::tuple<DataFile, SwapCase>> {};

// Catches a load that reads whatever is at the name when it opens it, not what it looked at; and
// one that refuses a new file put in place as another instance saves, and runs on the defaults.
TEST_P(SwapBeforeOpen, LooksAgainAtAFileAndRefusesAnythingElse) {
    const auto& [file, swap] = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath(file.fileName);
    const QString elsewhere = support::Elsewhere(path);
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    ASSERT_TRUE(file.save(path, false, kYesterday));
    // A sound data file of other content, which a load that took it would show.
    const QString another = elsewhere + QStringLiteral("/another");
    ASSERT_TRUE(file.save(another, true, kYesterday));

    QStringList afterSwap;
    Between seam;
    seam.at(Step::OpenToRead, [&] {
        const QByteArray native = QFile::encodeName(path);
        bool placed = QFile::rename(path, elsewhere + QStringLiteral("/looked-at"));
        switch (swap.entry) {
        case Swapped::AnotherFile:
            placed = placed && QFile::rename(another, path);
            break;
        case Swapped::Link:
            placed =
                placed && symlink(QFile::encodeName(another).constData(), native.constData()) == 0;
            break;
        case Swapped::Fifo:
            placed = placed && mkfifo(native.constData(), 0600) == 0;
            break;
        }
        EXPECT_TRUE(placed);
        afterSwap = Snapshot(dir.path());
        return 0;
    });

    const auto loaded = file.load(path, kToday);

    EXPECT_EQ(Snapshot(dir.path()), afterSwap) << "the start changed something";
    if (swap.entry == Swapped::AnotherFile) {
        EXPECT_EQ(seam.reached(Step::OpenToRead), 2);
        EXPECT_EQ(loaded, file.newText) << "the second look did not find the new file";
        return;
    }
    ASSERT_EQ(seam.reached(Step::OpenToRead), 1);
    EXPECT_NE(loaded, file.newText) << "the start took what was swapped in";
}

class ChangingName : public ::testing::TestWithParam<DataFile> {};

// A name whose file is replaced between every look and open counts as unreadable: the start
// takes nothing from it, and gives up after a few looks.
TEST_P(ChangingName, IsUnreadable) {
    const DataFile& file = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath(file.fileName);
    ASSERT_TRUE(file.save(path, false, kYesterday));
    const QString next = dir.filePath(QStringLiteral("next"));

    int opens = 0;
    const seam::ScopedHook hook([&](Step step) {
        if (step != Step::OpenToRead)
            return 0;
        ++opens;
        EXPECT_TRUE(file.save(next, true, kYesterday) && QFile::remove(path) &&
                    QFile::rename(next, path));
        return 0;
    });
    const auto loaded = file.load(path, kToday);

    EXPECT_GE(opens, 2);
    EXPECT_LE(opens, 8) << "the start kept looking";
    EXPECT_NE(loaded, file.newText);
    EXPECT_NE(loaded, file.oldText);
}

INSTANTIATE_TEST_SUITE_P(
    Store, SwapBeforeOpen,
    ::testing::Combine(::testing::ValuesIn(kDataFiles),
                       ::testing::Values(SwapCase{"AnotherFile", Swapped::AnotherFile},
                                         SwapCase{"Link", Swapped::Link},
                                         SwapCase{"Fifo", Swapped::Fifo})),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
    });

INSTANTIATE_TEST_SUITE_P(Store, ChangingName, ::testing::ValuesIn(kDataFiles),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Between the check and the publish of a save ---------------------------------------------

enum class Placed { Link, Fifo, Directory, RegularFile };

struct PlaceCase {
    std::string name;
    bool fileThere; // a data file was there when the save looked
    Placed entry;
    friend void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.name; }
};

class PlaceBeforePublish : public ::testing::TestWithParam<std::tuple<DataFile, PlaceCase>> {};

// Catches a publish that replaces whatever came to the name after the check: a swap whose result
// is not looked at, or a rename that does not refuse to replace when there was nothing.
TEST_P(PlaceBeforePublish, ReplacesOnlyARegularFileWhereOneWas) {
    const auto& [file, c] = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath(file.fileName);
    const QString elsewhere = support::Elsewhere(path);
    const QString own = elsewhere + QStringLiteral("/own-file");
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    ASSERT_TRUE(support::WriteBytes(own, "a file of the player's own\n"));
    if (c.fileThere) {
        ASSERT_TRUE(file.save(path, false, kYesterday));
        ASSERT_TRUE(SetMode(path, 0640));
    }

    QStringList afterPlacing, elsewhereAfterPlacing;
    Between seam;
    seam.at(Step::Publish, [&] {
        const QByteArray native = QFile::encodeName(path);
        bool placed = !c.fileThere || QFile::rename(path, elsewhere + QStringLiteral("/looked-at"));
        switch (c.entry) {
        case Placed::Link:
            placed = placed && symlink(QFile::encodeName(own).constData(), native.constData()) == 0;
            break;
        case Placed::Fifo:
            placed = placed && mkfifo(native.constData(), 0600) == 0;
            break;
        case Placed::Directory:
            placed = placed && QDir().mkdir(path);
            break;
        case Placed::RegularFile:
            placed = placed && support::WriteBytes(path, "another program's file\n") &&
                     SetMode(path, 0640);
            break;
        }
        EXPECT_TRUE(placed);
        // Without the new file, which has a name of its own beside the data file by now.
        const QString ours = QStringLiteral(".") + file.fileName + QStringLiteral(".");
        afterPlacing = Snapshot(dir.path());
        afterPlacing.removeIf([&](const QString& line) { return line.startsWith(ours); });
        elsewhereAfterPlacing = Snapshot(elsewhere);
        return 0;
    });

    const bool saved = Close(file, path);

    ASSERT_GE(seam.reached(Step::Publish), 1);
    const bool replaced = c.fileThere && c.entry == Placed::RegularFile;
    if (!replaced) {
        EXPECT_FALSE(saved);
        EXPECT_EQ(Snapshot(dir.path()), afterPlacing) << "the other entry or the old file changed";
        return;
    }
    // A regular file where one was is the data file, and is replaced whole.
    EXPECT_TRUE(saved);
    EXPECT_EQ(UnscrambleFile(path, kToday), file.newText);
    EXPECT_EQ(ModeOf(path), 0640u);
    EXPECT_EQ(Entries(dir.path()), (QStringList{"elsewhere", file.fileName})) << "a temporary file";
    EXPECT_EQ(Snapshot(elsewhere), elsewhereAfterPlacing) << "the file that was looked at changed";
}

std::vector<PlaceCase> PlaceCases() {
    std::vector<PlaceCase> cases;
    static const std::pair<const char*, Placed> kEntries[] = {{"Link", Placed::Link},
                                                              {"Fifo", Placed::Fifo},
                                                              {"Directory", Placed::Directory},
                                                              {"RegularFile", Placed::RegularFile}};
    for (const auto& [entryName, entry] : kEntries) {
        cases.push_back({std::string("CloseOverFile_") + entryName, true, entry});
        cases.push_back({std::string("CloseOverNothing_") + entryName, false, entry});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Store, PlaceBeforePublish,
                         ::testing::Combine(::testing::ValuesIn(kDataFiles),
                                            ::testing::ValuesIn(PlaceCases())),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::get<1>(info.param).name;
                         });

// ---- A step that fails, and the file's mode ---------------------------------------------------

struct StepCase {
    std::optional<Step> failing; // none: every step succeeds
    mode_t mode;                 // of the old file; 0: there is none
    friend void PrintTo(const StepCase& c, std::ostream* os) {
        *os << (c.failing ? StepName(*c.failing) : "none") << ' ' << std::oct << c.mode
            << std::dec;
    }
};

class FailingStep : public ::testing::TestWithParam<std::tuple<DataFile, StepCase>> {};

// Catches a save that goes on after a step failed (the file is replaced where the old one should
// stay), and a replacing file that does not keep the old one's mode.
TEST_P(FailingStep, LeavesTheOldFileOrPutsTheNewOneWholeWithItsMode) {
    const auto& [file, c] = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath(file.fileName);
    if (c.mode) {
        ASSERT_TRUE(file.save(path, false, kYesterday));
        ASSERT_TRUE(SetMode(path, c.mode));
    }
    const QStringList before = Snapshot(dir.path());

    Between seam;
    if (c.failing)
        seam.at(*c.failing, [] { return EIO; });
    const bool saved = Close(file, path);

    if (c.failing && !seam.reached(*c.failing))
        GTEST_SKIP() << "this file system names a new file from its start: no "
                     << StepName(*c.failing);
    // Only a failure to flush the folder comes after the new file is in place.
    const bool replaced = !c.failing || *c.failing == Step::FlushFolder;
    EXPECT_EQ(saved, replaced);
    if (!replaced) {
        EXPECT_EQ(Snapshot(dir.path()), before);
        return;
    }
    EXPECT_EQ(UnscrambleFile(path, kToday), file.newText);
    EXPECT_EQ(QFileInfo(path).lastModified(), kToday.now());
    EXPECT_EQ(Entries(dir.path()), QStringList{file.fileName}) << "a temporary file";
    if (c.mode) {
        EXPECT_EQ(ModeOf(path), c.mode);
    }
}

std::vector<StepCase> StepCases() {
    std::vector<StepCase> cases;
    const std::optional<Step> steps[] = {std::nullopt,   Step::SetLastWrite, Step::FlushFile,
                                         Step::NameFile, Step::Publish,      Step::FlushFolder};
    for (const auto& step : steps)
        for (const mode_t mode : {mode_t(0), mode_t(0600), mode_t(0640)})
            cases.push_back({step, mode});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(
    Store, FailingStep,
    ::testing::Combine(::testing::ValuesIn(kDataFiles), ::testing::ValuesIn(StepCases())),
    [](const auto& info) {
        const StepCase& c = std::get<1>(info.param);
        return std::string(std::get<0>(info.param).name) + "_Close_" +
               (c.failing ? std::string(StepName(*c.failing)) + "Fails"
                          : std::string("AllSucceed")) +
               (c.mode ? "_Mode0" + std::to_string(c.mode >> 6) +
                             std::to_string((c.mode >> 3) & 7) + std::to_string(c.mode & 7)
                       : "_NoFile");
    });

// ---- Durable once saved ----------------------------------------------------------------------

class Durable : public ::testing::TestWithParam<DataFile> {};

// Catches a save that leaves the rename to chance: the file must reach the disk before its name,
// and the folder, which holds the name, once the new file is in place, with the old file it
// swapped out already gone, so that neither a kill nor a power cut leaves that behind.
TEST_P(Durable, FileThenNameThenFolderReachTheDisk) {
    const DataFile& file = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath(file.fileName);
    ASSERT_TRUE(file.save(path, false, kYesterday));

    std::optional<QByteArray> atFolderFlush;
    QStringList entriesAtFolderFlush;
    Between seam;
    seam.at(Step::FlushFolder, [&] {
        atFolderFlush = UnscrambleFile(path, kToday);
        entriesAtFolderFlush = Entries(dir.path());
        return 0;
    });
    Close(file, path);

    const auto& steps = seam.steps();
    const auto first = [&](Step s) {
        return std::find(steps.begin(), steps.end(), s) - steps.begin();
    };
    ASSERT_EQ(seam.reached(Step::FlushFile), 1);
    ASSERT_EQ(seam.reached(Step::Publish), 1);
    EXPECT_LT(first(Step::FlushFile), first(Step::Publish));
    EXPECT_EQ(seam.reached(Step::FlushFolder), 1) << "the folder was not flushed";
    EXPECT_EQ(steps.back(), Step::FlushFolder);
    EXPECT_EQ(atFolderFlush, file.newText)
        << "the folder was flushed before the new file was in place";
    EXPECT_EQ(entriesAtFolderFlush, QStringList{file.fileName})
        << "the old file was still there when the folder was flushed";
}

INSTANTIATE_TEST_SUITE_P(Store, Durable, ::testing::ValuesIn(kDataFiles),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- A start writes nothing ------------------------------------------------------------------

class StartWritesNothing : public ::testing::TestWithParam<DataFile> {};

// Catches a start that writes the file anew: under another locale or on another day, the key it
// was written with would no longer fit.
TEST_P(StartWritesNothing, TheFileKeepsItsBytesAndItsDate) {
    const DataFile& file = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath(file.fileName);
    ASSERT_TRUE(file.save(path, false, kYesterday));
    const QStringList before = Snapshot(dir.path());

    Between seam;
    EXPECT_EQ(file.load(path, kToday), file.oldText);

    EXPECT_EQ(seam.steps(), std::vector<Step>{Step::OpenToRead});
    EXPECT_EQ(Snapshot(dir.path()), before);
}

INSTANTIATE_TEST_SUITE_P(Store, StartWritesNothing, ::testing::ValuesIn(kDataFiles),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- What killed saves left behind -----------------------------------------------------------

class StrayFiles : public ::testing::TestWithParam<std::tuple<DataFile, bool>> {};

TEST_P(StrayFiles, StartRemovesOnlyAbandonedReplacementsOfItsFile) {
    const auto& [file, fileThere] = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath(file.fileName);
    const QString name = QString::fromLatin1(file.fileName);
    const QString other = name == "vermo.set" ? "vermo.sco" : "vermo.set";
    if (fileThere) {
        ASSERT_TRUE(file.save(path, false, kYesterday));
    }
    const QString elsewhere = support::Elsewhere(path);
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    ASSERT_TRUE(support::WriteBytes(elsewhere + "/own-file", "mine\n"));

    const QStringList strays = {"." + name + ".k3x9a", "." + name + ".0",
                                "." + name + ".3w5e11264sgsf"};
    const QStringList kept = {
        "." + name + ".",               // no random part
        "." + name + ".K3X9A",          // not what the game names
        "." + name + ".k3x9a.bak",      // nor this
        "." + name + ".3w5e11264sgsf0", // longer than any 64-bit number
        name + ".k3x9a",                // not hidden
        "." + other + ".k3x9a",         // the other file's, left to its own start
    };
    for (const QString& n : strays + kept)
        ASSERT_TRUE(support::WriteBytes(dir.filePath(n), "complete but never published\n"))
            << n.toStdString();
    const QString link = "." + name + ".l1nk", folder = "." + name + ".d1r";
    ASSERT_TRUE(QFile::link(elsewhere + "/own-file", dir.filePath(link)));
    ASSERT_TRUE(QDir(dir.path()).mkdir(folder));

    file.load(path, kToday);

    QStringList expected = kept + QStringList{link, folder, "elsewhere"};
    if (fileThere)
        expected << name;
    expected.sort();
    EXPECT_EQ(Entries(dir.path()), expected);
    EXPECT_EQ(support::ReadBytes(elsewhere + "/own-file"), "mine\n");
}

// Catches a start that takes a replacement another instance is about to publish for abandoned.
TEST_P(StrayFiles, StartLeavesTheReplacementOfARunningSave) {
    const auto& [file, fileThere] = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath(file.fileName);
    if (fileThere) {
        ASSERT_TRUE(file.save(path, false, kYesterday));
    }

    QStringList whileNamed;
    Between seam;
    seam.at(Step::Publish, [&] {
        whileNamed = Entries(dir.path());
        file.load(path, kToday); // another instance starts
        return 0;
    });
    const bool saved = file.save(path, true, kToday);

    const QString prefix = QStringLiteral(".") + file.fileName + QStringLiteral(".");
    EXPECT_EQ(std::count_if(whileNamed.begin(), whileNamed.end(),
                            [&](const QString& n) { return n.startsWith(prefix); }),
              1)
        << "the save never had a name beside the file";
    EXPECT_TRUE(saved);
    EXPECT_EQ(UnscrambleFile(path, kToday), file.newText);
    EXPECT_EQ(Entries(dir.path()), QStringList{file.fileName});
}

INSTANTIATE_TEST_SUITE_P(Store, StrayFiles,
                         ::testing::Combine(::testing::ValuesIn(kDataFiles), ::testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "_FileThere" : "_NoFile");
                         });

} // namespace
} // namespace vermo::store
