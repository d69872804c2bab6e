#include "store/Scrambler.h"

#include "store/TextMode.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vermo::store {

namespace {

// Closes the descriptor it holds when it goes.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    void reset(int fd) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = fd;
    }
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    // Closes now, so that an error the close reports can still fail the write.
    bool close() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

enum class Entry { Missing, Regular, Other, Unknown };

Entry EntryAt(const QByteArray& path, struct stat* st = nullptr) {
    struct stat local {};
    struct stat& s = st ? *st : local;
    if (::lstat(path.constData(), &s) == 0)
        return S_ISREG(s.st_mode) ? Entry::Regular : Entry::Other;
    return errno == ENOENT ? Entry::Missing : Entry::Unknown;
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

bool WriteAll(int fd, const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

QByteArray TemporaryName(const QByteArray& dir, const QByteArray& base) {
    return dir + "/." + base + '.' +
           QByteArray::number(QRandomGenerator::global()->generate64(), 36);
}

// The new content of a data file, written beside it. Where the system allows, it has no name
// until it is complete, so a write cut short by a crash leaves nothing behind. Removed when it
// goes unless published.
class NewFile {
public:
    NewFile(const QByteArray& dir, const QByteArray& base) : dir_(dir), base_(base) {
        // Linking an unnamed file into place goes through /proc.
        if (::access("/proc/self/fd", X_OK) == 0)
            fd_.reset(::open(dir.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
        for (int attempt = 0; !fd_.valid() && attempt < 16; ++attempt) {
            name_ = TemporaryName(dir_, base_);
            // O_EXCL never follows a link and never opens anything that is already there.
            fd_.reset(::open(name_.constData(),
                             O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW | O_CLOEXEC, 0666));
            if (!fd_.valid()) {
                name_.clear();
                if (errno != EEXIST)
                    break;
            }
        }
    }
    ~NewFile() {
        if (!name_.isEmpty())
            ::unlink(name_.constData());
    }
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;

    bool valid() const { return fd_.valid(); }
    int fd() const { return fd_.get(); }
    bool close() { return fd_.close(); }

    // A name in the directory for the finished file, to rename from.
    bool giveName() {
        if (!name_.isEmpty())
            return true;
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd_.get());
        for (int attempt = 0; attempt < 16; ++attempt) {
            const QByteArray name = TemporaryName(dir_, base_);
            if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, name.constData(),
                         AT_SYMLINK_FOLLOW) == 0) {
                name_ = name;
                return true;
            }
            if (errno != EEXIST)
                return false;
        }
        return false;
    }
    const QByteArray& name() const { return name_; }
    // The name now belongs to the data file, or to what the exchange brought back.
    void forget() { name_.clear(); }

private:
    QByteArray dir_;
    QByteArray base_;
    QByteArray name_;
    Descriptor fd_;
};

// Puts the finished file in place of `path`, which must hold a regular file or nothing. Never
// removes or replaces anything else: where the system can swap two names at once, whatever turns
// up in the swap that is not a regular file is swapped straight back.
bool Publish(NewFile& file, const QByteArray& path, Entry before) {
    const QByteArray& from = file.name();
    if (before == Entry::Missing) {
        if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, path.constData(), RENAME_NOREPLACE) ==
            0) {
            file.forget();
            return true;
        }
        if (errno != EINVAL && errno != ENOSYS)
            return false; // something came in meanwhile; it stays
    } else {
        if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, path.constData(), RENAME_EXCHANGE) ==
            0) {
            if (EntryAt(from) == Entry::Regular)
                return true; // the old file is at `from` now, and goes with it
            // Something else was put there since the check; give it its name back.
            if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, path.constData(),
                            RENAME_EXCHANGE) != 0)
                file.forget(); // `from` holds the foreign entry now: leave it be
            return false;
        }
        if (errno != EINVAL && errno != ENOSYS)
            return false;
    }
    // A file system that cannot swap: check once more and rename over, which leaves a moment
    // between the check and the rename.
    if (EntryAt(path) != before)
        return false;
    if (::rename(from.constData(), path.constData()) != 0)
        return false;
    file.forget();
    return true;
}

} // namespace

void IgnoreFileSizeSignal() {
    struct sigaction current {};
    if (::sigaction(SIGXFSZ, nullptr, &current) == 0 && !(current.sa_flags & SA_SIGINFO) &&
        current.sa_handler == SIG_DFL)
        std::signal(SIGXFSZ, SIG_IGN);
}

bool RegularFileAt(const QString& path) {
    return EntryAt(QFile::encodeName(path)) == Entry::Regular;
}

bool NothingAt(const QString& path) {
    return EntryAt(QFile::encodeName(path)) == Entry::Missing;
}

QByteArray ScrambleText(const QByteArray& text, const QByteArray& key) {
    if (key.isEmpty())
        return text;
    QByteArray out(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        out[i] = static_cast<char>(~(key[i % key.size()] ^ text[i]));
    return out;
}

QByteArray DateKey(QDate date, const QLocale& locale) {
    QByteArray key = locale.toString(date, QLocale::ShortFormat).toUtf8();
    if (key.isEmpty())
        key = date.toString(Qt::ISODate).toUtf8();
    return key;
}

bool ScrambleFile(const QString& path, const QByteArray& plainText, const Calendar& cal) {
    // A file size limit then makes the write fail instead of ending the game.
    IgnoreFileSizeSignal();

    // One moment gives both the key and the last-write time, so a write that spans midnight
    // still leaves a file whose date matches its key.
    const QDateTime moment = cal.now();
    if (!moment.isValid())
        return false;
    const QByteArray key = DateKey(moment.date(), cal.locale);
    if (key.isEmpty())
        return false;
    const QByteArray bytes = ToTextMode(ScrambleText(plainText, key));

    // Only a regular file of that name is ever replaced: a link, a device, a pipe or a directory
    // there stays as it is, and so does whatever it points to.
    const QByteArray target = QFile::encodeName(path);
    struct stat old {};
    const Entry before = EntryAt(target, &old);
    if (before != Entry::Missing && before != Entry::Regular)
        return false;

    const QFileInfo info(path);
    NewFile file(QFile::encodeName(info.path()), QFile::encodeName(info.fileName()));
    if (!file.valid())
        return false;
    if (before == Entry::Regular && ::fchmod(file.fd(), old.st_mode & 07777) != 0)
        return false;
    // Each step is checked: a full disk or a size limit may cut any of them short.
    const timespec times[2] = {{0, UTIME_OMIT}, ToTimespec(moment)};
    if (!WriteAll(file.fd(), bytes) || ::futimens(file.fd(), times) != 0 ||
        ::fsync(file.fd()) != 0 || !file.giveName() || !file.close())
        return false;
    return Publish(file, target, before);
}

std::optional<QByteArray> UnscrambleFile(const QString& path, const Calendar& cal) {
    const QByteArray source = QFile::encodeName(path);
    // Nothing but a regular file is opened at all: opening a device or a pipe may do something.
    struct stat named {};
    if (EntryAt(source, &named) != Entry::Regular)
        return std::nullopt;
    // The checks that count are on what was opened: no link is followed, no pipe waits for a
    // writer, and it is still the file that was looked at.
    const Descriptor fd(
        ::open(source.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat opened {};
    if (!fd.valid() || ::fstat(fd.get(), &opened) != 0 || !S_ISREG(opened.st_mode) ||
        opened.st_dev != named.st_dev || opened.st_ino != named.st_ino)
        return std::nullopt;
    // The last-write time names the key; it is taken before anything touches the file.
    const QDate day = LocalDay(opened.st_mtim.tv_sec);

    QByteArray bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            break;
        bytes.append(buffer, n);
    }
    return ScrambleText(FromTextMode(bytes), DateKey(day, cal.locale));
}

} // namespace vermo::store
