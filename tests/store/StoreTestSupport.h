#pragma once

#include "store/Scrambler.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QTime>

#include <csignal>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

inline void PrintTo(const QDateTime& moment, std::ostream* os) {
    *os << moment.toString(Qt::ISODateWithMs).toStdString();
}

inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace vermo::store::support {

inline const QLocale kUsLocale(QLocale::English, QLocale::UnitedStates);

inline QDateTime At(int year, int month, int day, int h = 12, int m = 0, int s = 0, int ms = 0) {
    return QDateTime(QDate(year, month, day), QTime(h, m, s, ms));
}

// A calendar whose clock stands still at one moment.
inline Calendar FixedCalendar(const QDateTime& moment, const QLocale& locale = kUsLocale) {
    return Calendar{locale, [moment] { return moment; }};
}

inline QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<unreadable>";
    return file.readAll();
}

inline bool WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

inline bool SetLastWrite(const QString& path, const QDateTime& moment) {
    QFile file(path);
    return file.open(QIODevice::ReadWrite) &&
           file.setFileTime(moment, QFileDevice::FileModificationTime);
}

// What stands at a path where a data file is expected but none can be used. The links point into
// the folder "elsewhere" beside the path, which holds a player's own file.
enum class NotAFile {
    Missing,
    Directory,
    Fifo,
    LinkToFile,
    DanglingLink,
    LinkToDirectory,
    Socket,
    Device,
};

inline QString Elsewhere(const QString& path) {
    return QFileInfo(path).dir().filePath(QStringLiteral("elsewhere"));
}

// False when it could not be placed; for a device that is a missing privilege, not a fault.
inline bool Place(NotAFile what, const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    const QString elsewhere = Elsewhere(path);
    const auto linkTo = [&](const QString& target) {
        return QDir().mkpath(elsewhere) &&
               symlink(QFile::encodeName(target).constData(), native.constData()) == 0;
    };
    switch (what) {
    case NotAFile::Missing:
        return !QFileInfo::exists(path);
    case NotAFile::Directory:
        return QDir().mkdir(path);
    case NotAFile::Fifo:
        return mkfifo(native.constData(), 0600) == 0;
    case NotAFile::LinkToFile: {
        const QString own = elsewhere + QStringLiteral("/own-file");
        return QDir().mkpath(elsewhere) && WriteBytes(own, "a file of the player's own\n") &&
               linkTo(own);
    }
    case NotAFile::DanglingLink:
        return linkTo(elsewhere + QStringLiteral("/not-yet"));
    case NotAFile::LinkToDirectory:
        return linkTo(elsewhere);
    case NotAFile::Socket: {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (size_t(native.size()) >= sizeof address.sun_path)
            return false;
        std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        const bool bound =
            fd >= 0 && bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
        if (fd >= 0)
            close(fd);
        return bound;
    }
    case NotAFile::Device: // the null device's numbers
        return mknod(native.constData(), S_IFCHR | 0600, makedev(1, 3)) == 0;
    }
    return false;
}

// Everything under a directory, links not followed: each entry's kind, where a link points, and a
// regular file's bytes and last-write time to the nanosecond. Equal before and after means that
// nothing was written, replaced, created or left behind.
inline QStringList Snapshot(const QString& dir) {
    QStringList lines;
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        struct stat st {};
        QString line = QDir(dir).relativeFilePath(path);
        if (lstat(QFile::encodeName(path).constData(), &st) != 0) {
            lines << line + QStringLiteral(" vanished");
            continue;
        }
        line += QStringLiteral(" mode %1").arg(st.st_mode, 0, 8);
        if (S_ISLNK(st.st_mode))
            line += QStringLiteral(" -> ") + QFile::symLinkTarget(path);
        if (S_ISREG(st.st_mode)) {
            QFile file(path);
            line += QStringLiteral(" %1.%2 ").arg(st.st_mtim.tv_sec).arg(st.st_mtim.tv_nsec) +
                    QString::fromLatin1(
                        (file.open(QIODevice::ReadOnly) ? file.readAll() : "<unreadable>").toHex());
        }
        lines << line;
    }
    lines.sort();
    return lines;
}

// Everything in a directory, hidden entries included, so a stray temporary file shows up.
inline QStringList Entries(const QString& dir) {
    return QDir(dir).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Runs `body` in a child process and gives its wait status.
inline int InChild(const std::function<int()>& body) {
    const pid_t pid = fork();
    if (pid == 0)
        _exit(body());
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid)
        return -1;
    return status;
}

inline std::string Describe(int status) {
    if (WIFSIGNALED(status))
        return "ended by signal " + std::to_string(WTERMSIG(status));
    if (WIFEXITED(status))
        return "exit code " + std::to_string(WEXITSTATUS(status));
    return "wait status " + std::to_string(status);
}

// Makes writes beyond `bytes` fail with EFBIG for as long as it lives. Tests run as root, where
// permission bits stop no write, so this is how a disk that fills up mid-write is staged.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        if (getrlimit(RLIMIT_FSIZE, &old_) != 0)
            return;
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = old_;
        limited.rlim_cur = bytes;
        active_ = setrlimit(RLIMIT_FSIZE, &limited) == 0;
    }
    ~FileSizeLimit() {
        if (oldHandler_ == SIG_ERR)
            return;
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    bool active() const { return active_; }

private:
    rlimit old_{};
    void (*oldHandler_)(int) = SIG_ERR;
    bool active_ = false;
};

} // namespace vermo::store::support
