// The data files' system calls on Linux and other POSIX systems.
#include "store/FileSystem.h"

#include "store/Seam.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <cerrno>
#include <climits>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace vermo::store::fs {

namespace {

// Runs a system call unless the seam fails it first, in which case it gives -1 with errno set as
// the call would.
template <class Call> auto Run(seam::Step step, Call&& call) -> decltype(call()) {
    if (const int error = seam::Enter(step)) {
        errno = error;
        return -1;
    }
    return call();
}

// Closes the descriptor it holds when it goes.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() { reset(); }
    Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
        reset(std::exchange(other.fd_, -1));
        return *this;
    }

    void reset(int fd = -1) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = fd;
    }
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }

private:
    int fd_;
};

Entry EntryOf(const QByteArray& path, struct stat* st = nullptr) {
    struct stat local {};
    struct stat& s = st ? *st : local;
    if (::lstat(path.constData(), &s) == 0)
        return S_ISREG(s.st_mode) ? Entry::Regular : Entry::Other;
    return errno == ENOENT ? Entry::Missing : Entry::Unknown;
}

// Whether the name still holds the file that was opened.
bool NameHolds(const QByteArray& path, const struct stat& opened) {
    struct stat named {};
    return ::lstat(path.constData(), &named) == 0 && named.st_dev == opened.st_dev &&
           named.st_ino == opened.st_ino;
}

// The local calendar day of a time the system gave; a time beyond the years a date can carry
// counts as the last (first) day that can be named.
QDate LocalDay(time_t seconds) {
    struct tm parts {};
    if (::localtime_r(&seconds, &parts)) {
        const long long year = static_cast<long long>(parts.tm_year) + 1900;
        if (year > INT_MAX)
            return QDate(INT_MAX, 12, 31);
        const QDate day(static_cast<int>(year), parts.tm_mon + 1, parts.tm_mday);
        if (day.isValid())
            return day;
    }
    return seconds < 0 ? QDate(INT_MIN, 1, 1) : QDate(INT_MAX, 12, 31);
}

timespec ToTimespec(const QDateTime& moment) {
    const qint64 ms = moment.toMSecsSinceEpoch();
    qint64 seconds = ms / 1000;
    qint64 rest = ms % 1000;
    if (rest < 0) {
        --seconds;
        rest += 1000;
    }
    return timespec{static_cast<time_t>(seconds), static_cast<long>(rest * 1000000)};
}

class PosixReader final : public Reader {
public:
    PosixReader(Descriptor fd, const struct stat& st)
        : fd_(std::move(fd)), day_(LocalDay(st.st_mtim.tv_sec)), size_(st.st_size) {}

    QDate LastWriteDay() const override { return day_; }
    qint64 Size() const override { return size_; }
    qint64 Read(char* to, qint64 max) override {
        for (;;) {
            const ssize_t n = ::read(fd_.get(), to, size_t(max));
            if (n < 0 && errno == EINTR)
                continue;
            return n;
        }
    }

private:
    Descriptor fd_;
    QDate day_;
    qint64 size_;
};

// Where the system allows, the new file has no name until it is complete, so a write cut short by
// a crash leaves nothing behind. It is locked from its start to its end, which is how a start of
// another instance tells it from one that a killed run left.
class PosixReplacement final : public Replacement {
public:
    explicit PosixReplacement(const QString& path)
        : path_(path), target_(QFile::encodeName(path)),
          dir_(QFile::encodeName(QFileInfo(path).path())) {
        // Linking an unnamed file into place goes through /proc.
        if (::access("/proc/self/fd", X_OK) == 0) {
            fd_.reset(::open(dir_.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
            if (fd_.valid() && ::flock(fd_.get(), LOCK_EX | LOCK_NB) != 0)
                fd_.reset();
        }
        for (int attempt = 0; !fd_.valid() && attempt < 16; ++attempt) {
            const QByteArray name = QFile::encodeName(ReplacementName(path_));
            // O_EXCL never follows a link and never opens anything that is already there.
            Descriptor fd(::open(name.constData(),
                                 O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW | O_CLOEXEC, 0666));
            if (!fd.valid()) {
                if (errno != EEXIST)
                    break;
                continue;
            }
            // A start that tidied the name away between the open and the lock has it, or it is
            // gone: either way it is no longer ours to use or remove.
            struct stat st {};
            if (::flock(fd.get(), LOCK_EX | LOCK_NB) == 0 && ::fstat(fd.get(), &st) == 0 &&
                NameHolds(name, st)) {
                fd_ = std::move(fd);
                name_ = name;
            }
        }
        // The replacing file keeps the rights the player gave the old one.
        struct stat old {};
        if (fd_.valid() && EntryOf(target_, &old) == Entry::Regular &&
            ::fchmod(fd_.get(), old.st_mode & 07777) != 0)
            fd_.reset();
    }
    ~PosixReplacement() override {
        // Removed while still locked, so no one else takes it for abandoned meanwhile.
        if (!name_.isEmpty())
            ::unlink(name_.constData());
    }

    bool valid() const { return fd_.valid(); }

    bool Write(const char* bytes, qint64 size) override {
        qint64 done = 0;
        while (done < size) {
            const ssize_t n = ::write(fd_.get(), bytes + done, size_t(size - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            done += n;
        }
        return true;
    }

    bool Publish(const QDateTime& moment, Entry before) override {
        // Each step is checked: a full disk or a size limit may cut any of them short. The data
        // reach the disk before the name does, so a power cut cannot leave a named empty file.
        const timespec times[2] = {{0, UTIME_OMIT}, ToTimespec(moment)};
        if (Run(seam::Step::SetLastWrite, [&] { return ::futimens(fd_.get(), times); }) != 0 ||
            Run(seam::Step::FlushFile, [&] { return ::fsync(fd_.get()); }) != 0 || !giveName() ||
            !putInPlace(before))
            return false;
        // The old file, swapped out under the new one's name, goes before the folder is flushed,
        // so that neither a kill nor a power cut leaves it behind.
        if (!name_.isEmpty()) {
            ::unlink(name_.constData());
            name_.clear();
        }
        // The rename lives in the folder; without this a power cut could bring back the old file.
        // A file system that cannot flush a folder keeps its renames some other way.
        const Descriptor folder(::open(dir_.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (folder.valid())
            Run(seam::Step::FlushFolder, [&] { return ::fsync(folder.get()); });
        return true;
    }

private:
    // A name in the folder for the finished file, to rename from.
    bool giveName() {
        if (!name_.isEmpty())
            return true;
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd_.get());
        for (int attempt = 0; attempt < 16; ++attempt) {
            const QByteArray name = QFile::encodeName(ReplacementName(path_));
            if (Run(seam::Step::NameFile, [&] {
                    return ::linkat(AT_FDCWD, self.constData(), AT_FDCWD, name.constData(),
                                    AT_SYMLINK_FOLLOW);
                }) == 0) {
                name_ = name;
                return true;
            }
            if (errno != EEXIST)
                return false;
        }
        return false;
    }

    int rename(unsigned flags) {
        return Run(seam::Step::Publish, [&] {
            return flags ? ::renameat2(AT_FDCWD, name_.constData(), AT_FDCWD, target_.constData(),
                                       flags)
                         : ::rename(name_.constData(), target_.constData());
        });
    }

    // Never removes or replaces anything but a regular file: where the system can swap two names
    // at once, whatever turns up in the swap that is not a regular file is swapped straight back.
    bool putInPlace(Entry before) {
        if (before == Entry::Missing) {
            if (rename(RENAME_NOREPLACE) == 0) {
                name_.clear();
                return true;
            }
            if (errno != EINVAL && errno != ENOSYS)
                return false; // something came in meanwhile; it stays
        } else {
            if (rename(RENAME_EXCHANGE) == 0) {
                // The old file is at name_ now, and goes with this object.
                const Entry swapped = EntryOf(name_);
                if (swapped == Entry::Missing)
                    name_.clear(); // already tidied away by a start of another instance
                if (swapped == Entry::Regular || swapped == Entry::Missing)
                    return true;
                // Something else was put there since the check; give it its name back.
                if (rename(RENAME_EXCHANGE) != 0)
                    name_.clear(); // name_ holds the foreign entry now: leave it be
                return false;
            }
            if (errno != EINVAL && errno != ENOSYS)
                return false;
        }
        // A file system that cannot swap: check once more and rename over, which leaves a moment
        // between the check and the rename.
        if (EntryOf(target_) != before || rename(0) != 0)
            return false;
        name_.clear();
        return true;
    }

    QString path_;
    QByteArray target_;
    QByteArray dir_;
    QByteArray name_; // empty while the file has no name, and once it is the data file
    Descriptor fd_;
};

} // namespace

Look LookAt(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    Look look{EntryOf(native, &st)};
    // Root may write anything, but a file without a single write bit was made read-only on
    // purpose, and the game leaves it so whoever runs it.
    if (look.entry == Entry::Regular)
        look.writable = (st.st_mode & 0222) != 0 &&
                        ::faccessat(AT_FDCWD, native.constData(), W_OK, AT_EACCESS) == 0;
    return look;
}

std::unique_ptr<Reader> Reader::Open(const QString& path) {
    const QByteArray source = QFile::encodeName(path);
    for (int look = 0; look < kLooksBeforeOpen; ++look) {
        // Nothing but a regular file is opened at all: opening a device or a pipe may do something.
        struct stat named {};
        if (EntryOf(source, &named) != Entry::Regular)
            return nullptr;
        // The checks that count are on what was opened: no link is followed, no pipe waits for a
        // writer, and it is still the file that was looked at.
        Descriptor fd(Run(seam::Step::OpenToRead, [&] {
            return ::open(source.constData(),
                          O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        }));
        if (!fd.valid() && errno == ENOENT)
            continue; // gone since the look; the next look tells what stands there now
        struct stat opened {};
        if (!fd.valid() || ::fstat(fd.get(), &opened) != 0 || !S_ISREG(opened.st_mode))
            return nullptr;
        if (opened.st_dev == named.st_dev && opened.st_ino == named.st_ino)
            return std::make_unique<PosixReader>(std::move(fd), opened);
        // Another regular file was put in place between the look and the open, as a save of
        // another instance does: look again.
    }
    return nullptr;
}

std::unique_ptr<Replacement> Replacement::Create(const QString& path) {
    auto file = std::make_unique<PosixReplacement>(path);
    if (!file->valid())
        return nullptr;
    return file;
}

bool RemoveIfAbandoned(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    const Descriptor fd(
        ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat st {};
    if (!fd.valid() || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    // A running replacement holds its lock for as long as it has a name; a killed one let go.
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0 || !NameHolds(name, st))
        return false;
    return ::unlink(name.constData()) == 0;
}

QByteArray UserShortDate(QDate date) {
    return QLocale::system().toString(date, QLocale::ShortFormat).toUtf8();
}

void IgnoreFileSizeSignal() {
    struct sigaction current {};
    if (::sigaction(SIGXFSZ, nullptr, &current) == 0 && !(current.sa_flags & SA_SIGINFO) &&
        current.sa_handler == SIG_DFL)
        std::signal(SIGXFSZ, SIG_IGN);
}

} // namespace vermo::store::fs
