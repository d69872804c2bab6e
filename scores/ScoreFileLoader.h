#pragma once

#include "scores/ScoreFile.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <thread>

namespace vermo {

class ScoreTableModel;

// Loads the score file into the table at start. A file of ordinary size is loaded at once; a
// larger one in the background, so that however large a file someone plants, the window comes
// up and the game runs while it loads. Until a load has finished the close may not replace the
// file; a load that fails, for want of memory say, leaves the file for a later run.
class ScoreFileLoader {
public:
    explicit ScoreFileLoader(ScoreTableModel& table);
    // Stops a load in the background and waits for it.
    ~ScoreFileLoader();
    ScoreFileLoader(const ScoreFileLoader&) = delete;
    ScoreFileLoader& operator=(const ScoreFileLoader&) = delete;

    // Told, on the thread that called Load, when a load failed; `why` is a reason for a player.
    using Failure = std::function<void(const QString& why)>;
    // Starts the load. Without a file, or with one smaller than backgroundFrom, the load is over
    // when this returns; otherwise the table is empty until the loaded lines arrive, and the
    // thread that called Load must run its event loop for them to arrive.
    void Load(const QString& path, Failure failed);

    // What the start found at the file's path; NotLoaded until a load has finished.
    ScoreFileState state() const { return found; }
    bool busy() const { return worker != nullptr; }
    // Runs this thread's event loop, without the player's input, until the load is over.
    void wait();
    // A load in the background stops before it writes the file, or, when it writes already,
    // finishes writing; either way the table does not take it. Waits until it has.
    void stop();
    bool stopRequested() const { return stopping; }

    // A file at least this large is loaded in the background.
    qint64 backgroundFrom = qint64(8) << 20;
    store::Calendar calendar;
    // Asked before each step, on the thread that runs the load (see LoadScoreFile), and before the
    // loaded lines reach the table (ScoreLoadStep::Show) on the thread that called Load.
    ScoreLoadGate gate;

private:
    void finish(LoadedScores loaded);
    void fail(const QString& why);
    void joinWorker();

    ScoreTableModel& table;
    Failure failed;
    ScoreFileState found = ScoreFileState::NotLoaded;
    // Whether the table was emptied for a load in the background.
    bool background = false;
    std::unique_ptr<std::thread> worker;
    std::atomic<bool> stopping{false};
    // What the background load's result is posted to; gone with the loader, and with it
    // anything still posted.
    std::unique_ptr<QObject> receiver;
    std::function<void()> onDone;
};

// A reason for a player that an exception escaped a load.
QString LoadFailure(const std::exception_ptr& error);

} // namespace vermo
