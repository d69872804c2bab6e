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

#include <memory>
#include <ostream>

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

// Whether this system can put such an entry at a name at all: Windows keeps no pipe, socket or
// device in a folder, and a program may make links there only with a privilege (under Wine, not
// at all).
bool CanPlace(NotAFile what);

// False when it could not be placed; for a device that is a missing privilege, not a fault.
bool Place(NotAFile what, const QString& path);

// One entry as Snapshot below lists it, by the system's own means, or "vanished".
QString DescribeEntry(const QString& path);

// Everything under a directory, links not followed: each entry's kind, where a link points, and a
// regular file's bytes and last-write time to the finest step the system keeps. Equal before and
// after means that nothing was written, replaced, created or left behind.
inline QStringList Snapshot(const QString& dir) {
    QStringList lines;
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        lines << QDir(dir).relativeFilePath(path) + QLatin1Char(' ') + DescribeEntry(path);
    }
    lines.sort();
    return lines;
}

// Everything in a directory, hidden entries included, so a stray temporary file shows up.
inline QStringList Entries(const QString& dir) {
    return QDir(dir).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Whether the system can limit the size of the files a process writes (Linux can, Windows cannot).
bool FileSizeLimitsExist();

// Makes writes beyond `bytes` fail for as long as it lives, where FileSizeLimitsExist. Tests run as
// root, where permission bits stop no write, so this is how a disk that fills up mid-write is
// staged.
class FileSizeLimit {
public:
    explicit FileSizeLimit(qint64 bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    bool active() const { return active_; }

private:
    struct Saved;
    std::unique_ptr<Saved> saved_;
    bool active_ = false;
};

} // namespace vermo::store::support
