#pragma once

// The few system calls behind the data files' safe read and safe replace, at the level every
// system can honour. One implementation per system, chosen by the build: FileSystemPosix.cpp and
// FileSystemWin32.cpp. What the names of replacements look like is shared, in FileSystem.cpp.

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>

#include <memory>

namespace vermo::store::fs {

enum class Entry {
    Missing, // nothing at all, not even a dangling link
    Regular, // a regular file itself, not a link to one
    Other,   // a link (even a dangling one), a directory, a pipe, a socket, a device
    Unknown, // the name could not be looked up
};

struct Look {
    Entry entry = Entry::Unknown;
    // Regular only: the game may write the file. Not when the user may not write it, and not when
    // it is marked read-only (no write permission for anyone; the read-only attribute on Windows),
    // which the game honours even when run by an administrator or root.
    bool writable = false;
};

// What stands at path itself; a link there is never followed.
Look LookAt(const QString& path);

// How often a read looks at a name whose regular file keeps being replaced between the look and
// the open before it gives up.
constexpr int kLooksBeforeOpen = 4;

// A regular data file opened for reading.
class Reader {
public:
    // Opens the regular file at path: never through a link, never a pipe or a device (opening one
    // may wait or do something), and only the very file that a look at the name found just before,
    // so that anything else swapped in between the look and the open is refused. A regular file
    // put in place meanwhile (a save of another instance) is looked at again, up to
    // kLooksBeforeOpen looks. nullptr when there is no such file, it cannot be opened, or the name
    // kept changing.
    static std::unique_ptr<Reader> Open(const QString& path);
    virtual ~Reader() = default;

    // The local calendar day of its last write, as it was when opened. A time beyond the years a
    // date can carry gives the last (or first) day that can be named.
    virtual QDate LastWriteDay() const = 0;
    // Its size when opened; a hint for a buffer, not a promise.
    virtual qint64 Size() const = 0;
    // Reads up to max bytes: their number, 0 at the end, -1 on an error.
    virtual qint64 Read(char* to, qint64 max) = 0;
};

// The new content of a data file, written beside it and put in its place whole.
class Replacement {
public:
    // Starts an empty file in the folder of path that has no name there yet, or a replacement
    // name (ReplacementName) that no one else uses, with the access rights of the regular file at
    // path when there is one. As long as it lives, RemoveIfAbandoned in any process leaves it be.
    // nullptr when the folder takes no new file.
    static std::unique_ptr<Replacement> Create(const QString& path);
    // An unpublished new file goes with it.
    virtual ~Replacement() = default;

    // Appends all of the bytes, or fails.
    virtual bool Write(const char* bytes, qint64 size) = 0;
    // Gives the file `moment` as its last-write time, flushes it to disk and puts it at path in
    // place of a regular file (before == Regular) or of nothing (before == Missing). Whatever else
    // stands at path by then stays as it is, and so does anything a link there points to. Then
    // flushes the folder, so that a power cut cannot bring the old file back. False when the file
    // was not put in place: path then holds what it held.
    virtual bool Publish(const QDateTime& moment, Entry before) = 0;
};

// Removes the regular file at path, a replacement left behind, unless a Replacement of any running
// process still holds it; never anything else. True when it is gone.
bool RemoveIfAbandoned(const QString& path);

// The date in the user's short date format as the system renders it, in UTF-8.
QByteArray UserShortDate(QDate date);

// Makes a write beyond the process's file size limit fail with an error instead of ending the
// process, where a system ends it; leaves a handler that someone else installed alone.
void IgnoreFileSizeSignal();

// Shared by every system: a fresh name for a replacement of path, in its folder
// (".vermo.set.<random letters and digits>" for "vermo.set"), and whether a name in that folder is
// one.
QString ReplacementName(const QString& path);
bool IsReplacementName(const QString& entryName, const QString& dataFileName);

} // namespace vermo::store::fs
