#pragma once

// The game's data files, each driven through the store functions its owner calls at start-up and
// at close, so that every test of how the files are reached runs for all of them.

#include "scores/ScoreFile.h"
#include "scores/ScoreTable.h"
#include "store/Scrambler.h"
#include "store/SettingsFile.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>
#include <ostream>

namespace vermo::store::support {

struct DataFile {
    const char* name;
    const char* fileName;
    // What the file holds before a close, and what the close writes, as plain text.
    QByteArray oldText;
    QByteArray newText;
    // The close's step: writes newText, or oldText; false when the file could not be replaced.
    bool (*save)(const QString& path, bool newContent, const Calendar& cal);
    // The start-up step: the text of what the owner took from the file, or nullopt when it found
    // no file it may read and keeps its start values.
    std::optional<QByteArray> (*load)(const QString& path, const Calendar& cal);

    friend void PrintTo(const DataFile& f, std::ostream* os) { *os << f.name; }
};

namespace settings {

inline const SettingsRecord kOld{.BorderWidth = 0,
                                 .BoardWidth = 30,
                                 .BoardHeight = 20,
                                 .SquaresDistance = 1,
                                 .SquareSize = 7,
                                 .Speed = 1,
                                 .LinesColor = 0x8000000F,
                                 .FoodColor = 0x80000005,
                                 .VermoColor = 0x00123456,
                                 .GroundColor = 0xFFFFFFFF};
inline const SettingsRecord kNew{.BorderWidth = 5,
                                 .BoardWidth = 400,
                                 .BoardHeight = 300,
                                 .SquaresDistance = 2,
                                 .SquareSize = 9,
                                 .Speed = 1000};

inline bool Save(const QString& path, bool newContent, const Calendar& cal) {
    return SaveSettingsFile(path, newContent ? kNew : kOld, cal);
}

inline std::optional<QByteArray> Load(const QString& path, const Calendar& cal) {
    SettingsRecord r;
    if (!LoadSettingsFile(path, r, nullptr, cal))
        return std::nullopt;
    return SettingsText(r);
}

} // namespace settings

namespace scores {

// A short table of an older run, with a name beyond 7 bits, and the ten rows a first run writes.
inline const QList<QByteArray> kOld{"Ren\xE9=9000", "Bo=4100", "Al=1=2"};
inline const QList<QByteArray> kNew = ScoreTable::DefaultLines();

// The table's text as the scrambler sees it, each line ended by LF.
inline QByteArray Plain(const QList<QByteArray>& lines) {
    return ScoreTable(lines).Text();
}

inline bool Save(const QString& path, bool newContent, const Calendar& cal) {
    return SaveScoreFile(path, ScoreTable(newContent ? kNew : kOld).Text(), cal);
}

inline std::optional<QByteArray> Load(const QString& path, const Calendar& cal) {
    const LoadedScores loaded = LoadScoreFile(path, cal);
    if (loaded.state != ScoreFileState::Loaded)
        return std::nullopt;
    return loaded.table.Text();
}

} // namespace scores

inline const DataFile kDataFiles[] = {
    {"SettingsFile", "vermo.set", SettingsText(settings::kOld), SettingsText(settings::kNew),
     settings::Save, settings::Load},
    {"ScoreFile", "vermo.sco", scores::Plain(scores::kOld), scores::Plain(scores::kNew),
     scores::Save, scores::Load},
};

} // namespace vermo::store::support
