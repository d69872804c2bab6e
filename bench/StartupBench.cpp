// Start-up to the first painted frame, peak memory, and a new game to the next painted frame, of
// the real game window (built as the program's entry builds it) or of a bare Qt window with a
// menu and a status bar, the reference. One measurement per process; bench/startup.py runs them
// side by side and compares.
//
//   startup_bench game|bare [--new-games N]   time from launch, peak memory, new-game times
//   startup_bench prepare COLUMNS ROWS SQUARE GAP   writes vermo.set in the working directory
//   startup_bench grid COLUMNS ROWS                 time and page faults to build that grid
//
// The launch time is CLOCK_MONOTONIC in nanoseconds in VERMO_LAUNCH_NS, taken by the caller just
// before it starts the process; without it, time counts from main.
#include "ProcessStats.h"
#include "app/Application.h"
#include "app/BoardView.h"
#include "app/Desktop.h"
#include "app/Unit1.h"
#include "game/Grid.h"
#include "scores/Unit4.h"
#include "store/SettingsFile.h"
#include "ui/FirstPaint.h"
#include "windows/Unit2.h"
#include "windows/Unit3.h"

#include <QAction>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QIcon>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace vermo;

namespace {

// CLOCK_MONOTONIC on Linux, as the caller's launch time is.
std::int64_t now() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Waits for the widget's next paint and returns when it has been painted and flushed: the first
// event after the paint's own event has been handled.
class FramePainted : public QObject {
public:
    explicit FramePainted(QWidget* watched) { watched->installEventFilter(this); }
    std::int64_t wait() {
        painted = 0;
        QEventLoop loop;
        loop_ = &loop;
        loop.exec();
        loop_ = nullptr;
        return painted;
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint && loop_ && !queued) {
            queued = true;
            QTimer::singleShot(0, this, [this] {
                queued = false;
                painted = now();
                // Taken here, before anything the program leaves for after its first frame.
                if (cpuMs < 0) {
                    cpuMs = ProcessorMs();
                    peakKb = PeakResidentKb();
                }
                if (loop_)
                    loop_->quit();
            });
        }
        return false;
    }

private:
    QEventLoop* loop_ = nullptr;
    bool queued = false;
    std::int64_t painted = 0;

public:
    // The processor time and the peak memory when the first frame had been painted.
    double cpuMs = -1;
    long peakKb = 0;
};

// The reference: a main window with a menu bar of three menus, a plain central widget of the
// default board's size and a status bar of four panels.
struct BareWindow : QMainWindow {
    QWidget* board = new QWidget;
    BareWindow() {
        for (const char* title : {"Game", "Settings", "Help"}) {
            QMenu* menu = menuBar()->addMenu(QString::fromLatin1(title));
            for (int i = 0; i < 5; ++i)
                menu->addAction(QStringLiteral("Item %1").arg(i));
        }
        board->setFixedSize(434, 434);
        board->setAutoFillBackground(true);
        setCentralWidget(board);
        for (const char* text : {"Length: 1", "Score: 0", "Speed: 900", "Window Size: 25 x 25"})
            statusBar()->addWidget(new QLabel(QString::fromLatin1(text)));
    }
};

int prepare(char** argv) {
    store::SettingsRecord r;
    r.BoardWidth = std::atoi(argv[2]);
    r.BoardHeight = std::atoi(argv[3]);
    r.SquareSize = std::atoi(argv[4]);
    r.SquaresDistance = std::atoi(argv[5]);
    return store::SaveSettingsFile(QStringLiteral("vermo.set"), r) ? 0 : 1;
}

int grid(char** argv) {
    const long faults = PageFaults();
    const std::int64_t start = now();
    Grid g(std::atoi(argv[2]), std::atoi(argv[3]));
    const std::int64_t end = now();
    std::printf("grid_ms=%.3f bytes=%lld page_faults=%ld\n", double(end - start) / 1e6,
                (long long)Grid::bytesFor(g.columns(), g.rows()), PageFaults() - faults);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::int64_t mainStart = now();
    const QByteArray mode = argc > 1 ? QByteArray(argv[1]) : QByteArray("game");
    if (mode == "prepare" && argc == 6)
        return prepare(argv);
    if (mode == "grid" && argc == 4)
        return grid(argv);
    const int newGames = argc > 3 && QByteArray(argv[2]) == "--new-games" ? std::atoi(argv[3]) : 0;
    const QByteArray launch = qgetenv("VERMO_LAUNCH_NS");
    const std::int64_t start = launch.isEmpty() ? mainStart : launch.toLongLong();

    // With VERMO_STARTUP_PHASES set, the time of each phase goes to stderr.
    const bool phases = qEnvironmentVariableIsSet("VERMO_STARTUP_PHASES");
    auto phase = [&](const char* name) {
        if (phases)
            std::fprintf(stderr, "%8.1f ms  %s\n", double(now() - start) / 1e6, name);
    };
    phase("main");
    Application app(argc, argv);
    phase("application");
    std::int64_t firstFrame = 0;
    double firstFrameCpuMs = 0;
    long firstFramePeakKb = 0;
    std::vector<double> newGameMs;
    long views = 0;
    if (mode == "bare") {
        BareWindow window;
        phase("window built");
        FramePainted frame(window.board);
        window.show();
        phase("shown");
        firstFrame = frame.wait();
        firstFrameCpuMs = frame.cpuMs;
        firstFramePeakKb = frame.peakKb;
    } else {
        // As the program's entry builds it, the icon looked up once the first frame is shown.
        QGuiApplication::setDesktopFileName(QString::fromLatin1(AppId));
        TForm1 Form1;
        TForm2 Form2(&Form1);
        TForm4 Form4(&Form1);
        TForm3 Form3(&Form1);
        Form1.attach(&Form2, &Form3, &Form4);
        phase("windows built");
        ui::AfterFirstPaint(Form1.Panel1, [] {
            QGuiApplication::setWindowIcon(QIcon::fromTheme(QString::fromLatin1(AppId)));
        });
        FramePainted frame(Form1.Panel1);
        Form1.show();
        phase("shown");
        firstFrame = frame.wait();
        firstFrameCpuMs = frame.cpuMs;
        firstFramePeakKb = frame.peakKb;
        views = long(Form1.Panel1->width()) * Form1.Panel1->height();
        for (int i = 0; i < newGames; ++i) {
            // Let the clock and the first frames settle, then press F2.
            QEventLoop idle;
            QTimer::singleShot(50, &idle, &QEventLoop::quit);
            idle.exec();
            const std::int64_t pressed = now();
            Form1.New1->trigger();
            newGameMs.push_back(double(frame.wait() - pressed) / 1e6);
        }
    }
    phase("first frame");
    std::sort(newGameMs.begin(), newGameMs.end());
    // The processor time and the peak memory to the first frame; the peak of the whole run (the
    // new games and what waits for after the first frame included) besides.
    std::printf("startup_ms=%.3f cpu_ms=%.3f peak_kb=%ld run_peak_kb=%ld rss_kb=%ld view_px=%ld "
                "new_game_ms=%.3f\n",
                double(firstFrame - start) / 1e6, firstFrameCpuMs, firstFramePeakKb,
                PeakResidentKb(), ResidentKb(), views,
                newGameMs.empty() ? 0.0 : newGameMs[newGameMs.size() / 2]);
    std::fflush(stdout);
    // Nothing to save: the measurement is over.
    std::_Exit(0);
}
