#pragma once

#include "store/Scrambler.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <functional>

namespace vermo::store {

// The ten values kept between runs, in file order, at their start values. Colours are in the
// game's 32-bit encoding: 0x00BBGGRR, or the high bit set with a system colour index.
struct SettingsRecord {
    qint32 BorderWidth = 3, BoardWidth = 25, BoardHeight = 25, SquaresDistance = 3, SquareSize = 14,
           Speed = 900;
    quint32 LinesColor = 0x00FF0000, FoodColor = 0x000000FF, VermoColor = 0x8000000E,
            GroundColor = 0x80000012;

    bool operator==(const SettingsRecord&) const = default;
};

// One line: the ten values in decimal, separated by single spaces and ended by LF. A colour is
// written as its value read as signed 32-bit, so a system colour comes out negative.
QByteArray SettingsText(const SettingsRecord& r);

// Decides whether a record is one the game can run with.
using SettingsCheck = std::function<bool(const SettingsRecord&)>;

// Reads the fields in order into r; white space of any kind separates them, each may carry a sign
// and leading zeros, and anything after the tenth is ignored. Reading stops at the first field
// where no number stands or the number does not fit (fields 1-6: signed 32-bit; fields 7-10:
// 64-bit, a minus negating modulo 2^64, the colour being the low 32 bits). The fields read so far
// are then judged together, the rest of r as it was: when `acceptable` takes that record, r gets
// all of them. When it does not, r gets the fields before the first one that, put in with the
// fields before it, gives a record `acceptable` refuses. A field not taken keeps r's value. Returns
// the number of fields taken (0..10).
int ReadSettingsText(const QByteArray& text, SettingsRecord& r, const SettingsCheck& acceptable);

// Writes r to the scrambled file at path; false when the file could not be replaced.
bool SaveSettingsFile(const QString& path, const SettingsRecord& r, const Calendar& cal = {});

// First removes what killed saves left beside the file (RemoveStrayFiles). Without a regular file
// at path (a link to one does not count), returns false and leaves r alone. Otherwise reads what
// it can into r, a piece at a time, so a file of any size costs little memory; a file that cannot
// be read fails every field. The file itself is never written here. Returns true: the caller
// applies r whatever the reading gave.
bool LoadSettingsFile(const QString& path, SettingsRecord& r, const SettingsCheck& acceptable,
                      const Calendar& cal = {});

} // namespace vermo::store
