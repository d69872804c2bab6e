#include "scores/ScoreFileLoader.h"

#include "scores/ScoreTableModel.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QMetaObject>

#include <exception>
#include <new>
#include <utility>

namespace vermo {

QString LoadFailure(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::bad_alloc&) {
        return QStringLiteral("there is not enough memory");
    } catch (const std::exception& e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
    }
    return QStringLiteral("an unknown error");
}

ScoreFileLoader::ScoreFileLoader(ScoreTableModel& table)
    : table(table), receiver(std::make_unique<QObject>()) {}

ScoreFileLoader::~ScoreFileLoader() {
    stop();
}

void ScoreFileLoader::Load(const QString& path, Failure failed) {
    this->failed = std::move(failed);
    // A link is never followed: LoadScoreFile refuses it at once.
    const bool large = store::RegularFileAt(path) && QFileInfo(path).size() >= backgroundFrom;
    if (!large) {
        try {
            finish(LoadScoreFile(path, calendar, gate));
        } catch (...) {
            fail(LoadFailure(std::current_exception()));
        }
        return;
    }

    // No rows rather than rows the file does not hold, until its own arrive.
    table.setTable(ScoreTable(QList<QByteArray>()));
    background = true;
    stopping = false;
    // The worker gets copies of its own; nothing it touches is touched here until it is done.
    worker = std::make_unique<std::thread>([this, path, cal = calendar, gate = gate] {
        // Asked after the gate too, so that a stop that comes while the gate is asked counts.
        const ScoreLoadGate goOn = [&](ScoreLoadStep step) {
            return !stopping && (!gate || gate(step)) && !stopping;
        };
        std::function<void()> report;
        try {
            report = [this, loaded = std::make_shared<LoadedScores>(
                                LoadScoreFile(path, cal, goOn))] { finish(std::move(*loaded)); };
        } catch (...) {
            report = [this, why = LoadFailure(std::current_exception())] { fail(why); };
        }
        QMetaObject::invokeMethod(
            receiver.get(),
            [this, report] {
                joinWorker();
                // A load stopped at the close is not taken, but whoever waits for it is let go.
                if (!stopping) {
                    try {
                        report();
                    } catch (...) {
                        fail(LoadFailure(std::current_exception()));
                    }
                }
                if (onDone)
                    onDone();
            },
            Qt::QueuedConnection);
    });
}

void ScoreFileLoader::finish(LoadedScores loaded) {
    // A gate that throws here, as memory running out while the grid takes the rows would, ends
    // the load as any failed load: the caller reports it and the default rows stay.
    if (loaded.state == ScoreFileState::Loaded && gate && !gate(ScoreLoadStep::Show))
        loaded = {};
    if (loaded.state == ScoreFileState::Loaded)
        table.setTable(std::move(loaded.table));
    else if (background)
        table.setTable(ScoreTable());
    // Only now: a table that could not be taken leaves the load unfinished.
    found = loaded.state;
}

void ScoreFileLoader::fail(const QString& why) {
    found = ScoreFileState::NotLoaded;
    // The default rows, as without a file; they will not be saved over it.
    table.setTable(ScoreTable());
    if (failed)
        failed(why);
}

void ScoreFileLoader::joinWorker() {
    if (worker) {
        worker->join();
        worker.reset();
    }
}

void ScoreFileLoader::wait() {
    if (!busy())
        return;
    QEventLoop loop;
    onDone = [&loop] { loop.quit(); };
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    onDone = nullptr;
}

void ScoreFileLoader::stop() {
    stopping = true;
    joinWorker();
}

} // namespace vermo
