#include "scores/ScoreFile.h"

#include "scores/ScoreTable.h"
#include "store/TextMode.h"

#include <optional>

namespace vermo {

LoadedScores LoadScoreFile(const QString& path, const store::Calendar& cal) {
    store::RemoveStrayFiles(path);
    // Looked at without following a link: a link is there even when what it names is not.
    if (store::NothingAt(path))
        return {};
    const std::optional<QByteArray> text = store::UnscrambleFile(path, cal);
    if (!text)
        return {ScoreFileState::Unreadable, {}};
    LoadedScores loaded{ScoreFileState::Loaded, ScoreTable::ReadLines(*text)};
    // Loading writes the file anew, so it is always keyed to the last day the game ran.
    store::ScrambleFile(path, *text, cal);
    return loaded;
}

bool SaveScoreFile(const QString& path, const QByteArray& tableText, const store::Calendar& cal) {
    // The scrambler works on the text as text mode reads it, with LF for each CR LF.
    return store::ScrambleFile(path, store::FromTextMode(tableText), cal);
}

bool MaySaveScoreFile(const QString& path, ScoreFileState atStart) {
    return atStart != ScoreFileState::Unreadable || store::NothingAt(path);
}

} // namespace vermo
