#pragma once

#include "store/Scrambler.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QTime>

#include <csignal>
#include <ostream>
#include <sys/resource.h>
#include <sys/stat.h>

inline void PrintTo(const QDateTime& moment, std::ostream* os) {
    *os << moment.toString(Qt::ISODateWithMs).toStdString();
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

// What stands at a path where a data file is expected but none can be used.
enum class NotAFile { Missing, Directory, Fifo };

inline bool Place(NotAFile what, const QString& path) {
    switch (what) {
    case NotAFile::Missing:
        return !QFileInfo::exists(path);
    case NotAFile::Directory:
        return QDir().mkdir(path);
    case NotAFile::Fifo:
        return mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
    }
    return false;
}

// Everything in a directory, hidden entries included, so a stray temporary file shows up.
inline QStringList Entries(const QString& dir) {
    return QDir(dir).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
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
