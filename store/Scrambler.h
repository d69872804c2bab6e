#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>

#include <functional>
#include <optional>

namespace vermo::store {

// What the store reads of the outside world, so tests can pin the day and the date format.
struct Calendar {
    // The date format of the keys; none means the user's short date format as the system renders
    // it (on Linux the locale's, QLocale::ShortFormat).
    std::optional<QLocale> locale;
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
};

// out[i] = ~(key[i % key length] ^ text[i]). Its own inverse, so it both scrambles and decodes.
// The key must not be empty; an empty key leaves the text as it is.
QByteArray ScrambleText(const QByteArray& text, const QByteArray& key);
// The same in place, a word at a time, on `size` bytes that stand at `position` in the text, so a
// text can be scrambled a piece at a time or without a copy.
void ScrambleInPlace(char* text, qsizetype size, QByteArrayView key, qsizetype position = 0);

// The date in the locale's short date format (QLocale::ShortFormat, e.g. "3/9/24" in en_US,
// "9 Mar 2024" in the C locale), as UTF-8 bytes. Scrambling and decoding both go through here, so
// one installation always renders a day the same way. Never empty: a locale whose short format
// renders nothing falls back to the ISO date.
QByteArray DateKey(QDate date, const QLocale& locale);
// The same in the calendar's format.
QByteArray DateKey(QDate date, const Calendar& cal);

// Replaces the regular file at path, or creates it, with plainText scrambled under the key of
// today's date, stored with CR LF line ends. The file on disk is always either the old one or the
// complete new one, with the old one's access rights, and its last-write time is the very moment
// whose date made the key; once it returns true the new one survives a power cut. Returns false,
// leaving everything as it was, when the new one cannot be written in full, the file is one the
// game may not write (the user may not, or it is read-only for everyone), or something other than
// a regular file (a link, even a dangling one, a pipe, a socket, a device or a directory) stands at
// path: that is never written through, followed or replaced.
bool ScrambleFile(const QString& path, const QByteArray& plainText, const Calendar& cal = {});

// The plain text of a scrambled file, decoded in memory under the key of the local date of its
// last-write time (any time the system reports, 1970-01-01 and earlier included); the file itself
// is not touched. A wrong key is not detected: it gives garbage. nullopt when no regular file is
// at path (a link to one does not count) or it cannot be read. Holds the file's bytes once.
std::optional<QByteArray> UnscrambleFile(const QString& path, const Calendar& cal = {});

enum class Unscrambled {
    NoFile,     // no regular file at path; nothing was handed on
    Unreadable, // it could not be read to its end; what was handed on is not to be used
    Read,       // handed on as far as wanted
};

// UnscrambleFile for a file of any size: decodes it the same way, holding only a piece of it at a
// time, and hands each piece of the plain text to `take`, in order, until `take` gives false. The
// file itself is not touched, so one that the run leaves unchanged still decodes under the key it
// was written with, whatever the locale or the day of this run.
Unscrambled UnscrambleFilePieces(const QString& path,
                                 const std::function<bool(QByteArrayView)>& take,
                                 const Calendar& cal = {});

// Whether a regular file itself, not a link to one, has that name. The data files are read and
// written only then.
bool RegularFileAt(const QString& path);

// Whether nothing at all, not even a dangling link, has that name: a data file that is not there
// may be created. A name that cannot be looked up counts as taken.
bool NothingAt(const QString& path);

// Removes what earlier runs, killed in the middle of a save, left beside the data file at path:
// complete replacements named "." + its name + "." + random letters and digits. One that a running
// instance is still writing is held by it and stays.
void RemoveStrayFiles(const QString& path);

// Makes a write beyond the process's file size limit fail with an error instead of ending the
// process. Leaves a handler that someone else installed alone. ScrambleFile does it itself.
void IgnoreFileSizeSignal();

} // namespace vermo::store
