/*
 * Loads the score file into a table, writes a table back, and decides whether that write may
 * happen. LoadScoreFile asks its gate before reading and again while splitting. A refusal returns
 * the default result, whose NotLoaded state MaySaveScoreFile later treats like an unreadable file:
 * it permits a write only if the path is empty by then.
 */
#include "scores/ScoreFile.h"

#include <optional>

namespace vermo {

LoadedScores LoadScoreFile(const QString& path, const store::Calendar& cal,
                           const ScoreLoadGate& gate) {
    store::RemoveStrayFiles(path);
    const auto goOn = [&gate](ScoreLoadStep step) { return !gate || gate(step); };
    // Looked at without following a link: a link is there even when what it names is not.
    if (store::NothingAt(path))
        return {ScoreFileState::Absent, {}};
    if (!goOn(ScoreLoadStep::Read))
        return {};
    std::optional<QByteArray> text = store::UnscrambleFile(path, cal);
    if (!text)
        return {ScoreFileState::Unreadable, {}};
    if (!goOn(ScoreLoadStep::Split))
        return {};
    bool stopped = false;
    // A stopped split hands back an empty table, just as an empty file does; only this flag tells
    // them apart.
    ScoreTable table = ScoreTable::FromText(std::move(*text), [&] {
        stopped = !goOn(ScoreLoadStep::Split);
        return !stopped;
    });
    if (stopped)
        return {};
    return {ScoreFileState::Loaded, std::move(table)};
}

bool SaveScoreFile(const QString& path, const QByteArray& tableText, const store::Calendar& cal) {
    return store::ScrambleFile(path, tableText, cal);
}

bool MaySaveScoreFile(const QString& path, ScoreFileState atStart, bool changed) {
    if (atStart == ScoreFileState::Loaded)
        return changed;
    return atStart == ScoreFileState::Absent || store::NothingAt(path);
}

} // namespace vermo
