#pragma once

#include "scores/ScoreTable.h"
#include "store/Scrambler.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace vermo {

// What stood at the score file's path when the game started.
enum class ScoreFileState {
    NotLoaded,  // the load has not finished, or failed half way: the file may hold scores this
                // run never saw, so the close must not replace it
    Absent,     // nothing, not even a dangling link: the table keeps its default rows
    Unreadable, // anything but a regular file that could be read (a link, a pipe, a socket, a
                // device, a directory, or a file the game may not read); it must not be
                // replaced by a table that never saw it
    Loaded,     // read whole; the file itself is left as it was
};

struct LoadedScores {
    ScoreFileState state = ScoreFileState::NotLoaded;
    ScoreTable table;
};

// The steps of a load, in order.
enum class ScoreLoadStep {
    Read,  // read and decode the file
    Split, // find its lines
    Show,  // hand the lines to the High Scores grid (ScoreFileLoader only, on the thread that
           // called its Load)
};

// Asked before each step of a load; false stops the load there, as if it had never begun. The
// steps of a long split ask again now and then. It may throw, and the load then throws too.
using ScoreLoadGate = std::function<bool(ScoreLoadStep)>;

// Decodes the file in memory and takes its lines. The file is never written here: one that the run
// leaves unchanged keeps its bytes and its date, so it still decodes under the key it was written
// with, whatever the locale or the day of this run.
LoadedScores LoadScoreFile(const QString& path, const store::Calendar& cal = {},
                           const ScoreLoadGate& gate = {});

// Writes a table's text (ScoreTable::Text) scrambled under today's date; false when the file
// could not be replaced, which leaves it as it was.
bool SaveScoreFile(const QString& path, const QByteArray& tableText,
                   const store::Calendar& cal = {});

// Whether the close is to write the table: after a start that found nothing; after one that read
// the file, only when the run changed the table (a score entered); after one that found something
// it could not read, or did not finish reading, only when that is gone and nothing at all stands
// at path now.
bool MaySaveScoreFile(const QString& path, ScoreFileState atStart, bool changed);

} // namespace vermo
