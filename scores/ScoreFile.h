#pragma once

#include "store/Scrambler.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace vermo {

// What stood at the score file's path when the game started.
enum class ScoreFileState {
    Absent,     // nothing, not even a dangling link: the table keeps its default rows
    Unreadable, // anything but a regular file that could be read (a link, a pipe, a socket, a
                // device, a directory, or a file the game may not read); it must not be
                // replaced by a table that never saw it
    Loaded,     // read, and scrambled again under today's date
};

struct LoadedScores {
    ScoreFileState state = ScoreFileState::Absent;
    QList<QByteArray> lines;
};

// Decodes the file in memory, takes its lines and writes it back scrambled under today's date.
LoadedScores LoadScoreFile(const QString& path, const store::Calendar& cal = {});

// Writes the lines, each ended by CR LF, scrambled under today's date; false when the file could
// not be replaced, which leaves it as it was.
bool SaveScoreFile(const QString& path, const QByteArray& tableText,
                   const store::Calendar& cal = {});

// Whether the close may write the table: always after a start that read the file or found
// nothing, but after a start that found something it could not read only when that is gone and
// nothing at all stands at path now.
bool MaySaveScoreFile(const QString& path, ScoreFileState atStart);

} // namespace vermo
