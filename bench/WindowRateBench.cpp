// One measurement of the move rate at the top speed level (a 1 ms clock), in a process of its own;
// bench/move_rate.py runs them side by side, interleaved, on an X server it starts.
//
//   window_rate_bench game   SIDE SECONDS [SQUARE GAP [FEED]]   the main window, as it runs
//   window_rate_bench single SIDE SECONDS [SQUARE GAP [FEED]]   the same window, one move a firing
//   window_rate_bench short  SIDE SECONDS [SQUARE GAP [FEED]]   the main window with a vermo as a
//                                                               game starts it, one square long
//   window_rate_bench bare   SIDE SECONDS                       a bare 1 ms precise timer alone
//   window_rate_bench frames SIDE SECONDS [SQUARE GAP]          the same timer in a plain window
//                                                               that shows two squares change at
//                                                               each firing, painted on the
//                                                               game's frames: any window's floor
//   window_rate_bench beat   CYCLES                             the beat at 101 ms: Unpause to
//                                                               the first move, and the gaps
//                                                               between moves
//
// The window plays the demonstration on a SIDE x SIDE board (one-pixel squares and gaps unless
// given), started from a settings file as a player's would be, with a vermo grown along the course
// to at most 100,000 squares; every FEEDth move (10 unless given) is fed so that it grows, the
// food jumps and the status bar changes too, as long as the vermo fills less than half the board.
// A food costs far more than a move, so boards compared with each other must be fed alike: the
// output says how many foods each thousand moves ate. Prints key=value pairs: moves (or firings) a
// second, the CPU time of this process and of the X server (its pid in VERMO_XSERVER_PID) per move,
// the X requests and the bytes sent per move (the bytes this process wrote: on X, all to the
// server), its page faults a second, the share of firings more than 1.5 ms after the one before,
// board paints, and the window's updates a second: paints of any of its widgets, those less than
// 0.3 ms apart counted once, as the X server gets them in one go. The bare timer also replays its
// firing times through the game's clock at several bounds.
#include "Course.h"
#include "PaintCounter.h"
#include "ProcessStats.h"
#include "app/BoardView.h"
#include "app/Unit1.h"
#include "game/GameClock.h"
#include "store/SettingsFile.h"
#include "ui/FramePaints.h"
#include "ui/ScreenUpdates.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPaintEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

#ifdef VERMO_BENCH_XCB
#include <xcb/xcb.h>
#endif

using namespace vermo;

namespace {

std::int64_t now() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// CPU time of this process, all its threads, in nanoseconds.
std::int64_t processCpu() {
    return std::int64_t(ProcessorMs() * 1e6);
}

// CPU time of another process in nanoseconds, -1 when unknown.
std::int64_t otherCpu(const QByteArray& pid) {
    const double ms = pid.isEmpty() ? -1 : ProcessorMsOf(pid.toLong());
    return ms < 0 ? -1 : std::int64_t(ms * 1e6);
}

// The sequence number of the next X request, to count the requests sent in between.
std::int64_t xRequests() {
#ifdef VERMO_BENCH_XCB
    // Qt answers with the interface on every platform; only on X does it hold a connection.
    if (auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>())
        if (xcb_connection_t* connection = x11->connection())
            return xcb_no_operation(connection).sequence;
#endif
    return -1;
}

void spin(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The updates of one window: paints of any of its widgets, less than 0.3 ms apart counted once.
struct UpdateCounter : QObject {
    QWidget* window = nullptr;
    std::int64_t last = 0;
    std::int64_t count = 0;
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::Paint && static_cast<QWidget*>(watched)->window() == window) {
            const std::int64_t t = now();
            count += t - last >= 300000;
            last = t;
        }
        return false;
    }
};

struct Window {
    std::int64_t start = 0, cpu = 0, xCpu = 0, requests = 0;
    long long bytes = 0;
    long faults = 0;
};

Window openWindow() {
    return {now(),       processCpu(),   otherCpu(qgetenv("VERMO_XSERVER_PID")),
            xRequests(), BytesWritten(), PageFaults()};
}

// Prints the figures of a measurement that made `moves` moves since `w` was opened.
void printWindow(const Window& w, long moves, const char* unit) {
    const double seconds = double(now() - w.start) / 1e9;
    const std::int64_t xCpu = otherCpu(qgetenv("VERMO_XSERVER_PID"));
    const std::int64_t requests = xRequests();
    const long long bytes = BytesWritten();
    const double perMove = std::max<long>(moves, 1);
    std::printf("%s_per_s=%.1f cpu_us_per_move=%.2f x_cpu_us_per_move=%.2f "
                "x_requests_per_move=%.3f bytes_per_move=%.1f faults_per_s=%.1f seconds=%.3f",
                unit, double(moves) / seconds, double(processCpu() - w.cpu) / 1e3 / perMove,
                w.xCpu < 0 || xCpu < 0 ? -1.0 : double(xCpu - w.xCpu) / 1e3 / perMove,
                w.requests < 0 ? -1.0 : double(std::uint32_t(requests - w.requests)) / perMove,
                w.bytes < 0 || bytes < 0 ? -1.0 : double(bytes - w.bytes) / perMove,
                double(PageFaults() - w.faults) / seconds, seconds);
}

// The share of gaps between firings longer than 1.5 beats.
double lateShare(const std::vector<std::int64_t>& times) {
    long late = 0;
    for (std::size_t i = 1; i < times.size(); ++i)
        late += times[i] - times[i - 1] > 1500000;
    return times.size() > 1 ? double(late) / double(times.size() - 1) : 0;
}

// Gaps between firings longer than the most moves a firing makes, a second: each loses moves.
double stallsPerSecond(const std::vector<std::int64_t>& times) {
    long stalls = 0;
    for (std::size_t i = 1; i < times.size(); ++i)
        stalls += times[i] - times[i - 1] > std::int64_t{GameClock::MaxMovesPerEvent} * 1000000;
    return times.size() > 1 ? double(stalls) / (double(times.back() - times.front()) / 1e9) : 0;
}

// A 1 ms precise timer that calls `fired` at each firing, measured for `seconds` after 300 ms to
// settle; `measuring` runs as the measurement starts. Prints the figures and returns the firing
// times of the measurement, with when it started.
struct Firings {
    Window window;
    std::vector<std::int64_t> times;
};

Firings timeFirings(int seconds, const std::function<void()>& fired,
                    const std::function<void()>& measuring) {
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setInterval(1);
    Firings f;
    f.times.reserve(std::size_t(seconds) * 1200);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        f.times.push_back(now());
        fired();
    });
    timer.start();
    spin(300);
    f.times.clear();
    measuring();
    f.window = openWindow();
    spin(seconds * 1000);
    timer.stop();
    printWindow(f.window, long(f.times.size()), "firings");
    std::printf(" late=%.4f", lateShare(f.times));
    return f;
}

int bare(int seconds) {
    const auto [w, times] = timeFirings(
        seconds, [] {}, [] {});
    std::printf(" stalls_per_s=%.2f", stallsPerSecond(times));
    // The game's clock fed with these firing times: what each bound would have made.
    const double span = double(now() - w.start) / 1e9;
    for (const int bound : {1, 2, 4, 8, 16}) {
        GameClock clock(bound);
        clock.restart(w.start, 1000000);
        long moves = 0;
        for (const std::int64_t t : times)
            moves += clock.take(t, 1000000);
        std::printf(" replay_bound_%d=%.1f", bound, double(moves) / span);
    }
    std::printf("\n");
    return 0;
}

// A plain window of the board's size in which each firing moves a square along the rows and a
// second one behind it, as a head and a tail do; what they change is painted on the game's frames.
struct TwoSquares : QWidget {
    int square, pitch, columns;
    long step = 0;
    ui::FramePaints* frames = new ui::FramePaints(this);
    TwoSquares(int side, int square, int gap)
        : square(square), pitch(square + gap),
          columns(std::clamp(side, 1, std::max(1, 1000 / pitch))) {
        setFixedSize(columns * pitch + gap, columns * pitch + gap);
    }
    QRect cell(long i) const {
        const long at = i % (long(columns) * columns);
        return {int(at % columns) * pitch, int(at / columns) * pitch, square, square};
    }
    void move() {
        ++step;
        frames->update(this, cell(step));
        frames->update(this, cell(step + columns * columns / 2));
    }
    void paintEvent(QPaintEvent* e) override {
        QPainter painter(this);
        for (const QRect& r : e->region())
            painter.fillRect(r, step % 2 ? Qt::darkGreen : Qt::darkBlue);
    }
};

int frames(int side, int seconds, int square, int gap) {
    TwoSquares window(side, square, gap);
    window.show();
    while (!window.windowHandle()->isExposed())
        QCoreApplication::processEvents();
    UpdateCounter updates;
    updates.window = &window;
    window.installEventFilter(&updates);
    const Firings f = timeFirings(
        seconds, [&] { window.move(); }, [&] { updates.count = 0; });
    const double span = double(now() - f.window.start) / 1e9;
    std::printf(" updates_per_s=%.1f\n", double(updates.count) / span);
    return 0;
}

// The window on the screen, playing the demonstration.
void showDemonstration(TForm1& form) {
    form.show();
    form.Demonstration1Click();
    while (!form.windowHandle()->isExposed())
        QCoreApplication::processEvents();
}

double median(std::vector<double> xs) {
    std::sort(xs.begin(), xs.end());
    return xs.empty() ? 0 : xs[xs.size() / 2];
}

// The default board in demonstration at a 101 ms beat, as a player's game at that speed runs:
// CYCLES times a pause of one and a half beats, then Unpause and five moves. Prints the time from
// Unpause to the first move and the gaps between moves, in beats.
int beat(int cycles) {
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    store::SettingsRecord settings;
    settings.Speed = Game::MaxSpeed - 100;
    if (!store::SaveSettingsFile(QStringLiteral("vermo.set"), settings))
        return 2;
    TForm1 form;
    showDemonstration(form);
    Game& game = form.game;
    const double beatNs = game.TimerInterval() * 1e6;

    // A move shows as the head on another cell after a firing.
    std::vector<std::int64_t> moves;
    Cell last{game.HeadX, game.HeadY};
    QObject::connect(form.Timer1, &QTimer::timeout, [&] {
        const Cell head{game.HeadX, game.HeadY};
        if (head != last)
            moves.push_back(now());
        last = head;
    });
    std::vector<double> firsts, gaps;
    for (int c = 0; c < cycles && !game.GameOver; ++c) {
        form.Pause1Click();
        spin(int(1.5 * beatNs / 1e6));
        moves.clear();
        const std::int64_t unpaused = now();
        form.Pause1Click();
        while (moves.size() < 6 && !game.GameOver)
            spin(5);
        if (moves.empty())
            break;
        firsts.push_back(double(moves[0] - unpaused) / beatNs);
        for (std::size_t i = 1; i < moves.size(); ++i)
            gaps.push_back(double(moves[i] - moves[i - 1]) / beatNs);
    }
    if (firsts.empty())
        return 1;
    std::printf("beat_ms=%.1f cycles=%zu first_move_beats=%.3f first_move_least=%.3f "
                "first_move_most=%.3f gap_beats=%.3f gap_least=%.3f gap_most=%.3f over=%d\n",
                beatNs / 1e6, firsts.size(), median(firsts),
                *std::min_element(firsts.begin(), firsts.end()),
                *std::max_element(firsts.begin(), firsts.end()), median(gaps),
                *std::min_element(gaps.begin(), gaps.end()),
                *std::max_element(gaps.begin(), gaps.end()), int(game.GameOver));
    std::fflush(stdout);
    // Straight out, as below; the directory goes first, as no destructor will take it.
    dir.remove();
    std::_Exit(game.GameOver ? 1 : 0);
}

int window(bool catchUp, bool grown, int side, int seconds, int square, int gap, int feed) {
    // A start from a settings file, in a directory of its own: the window writes it again on
    // close.
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    store::SettingsRecord settings;
    settings.BoardWidth = settings.BoardHeight = side;
    settings.SquareSize = square;
    settings.SquaresDistance = gap;
    settings.Speed = Game::MaxSpeed;
    if (!store::SaveSettingsFile(QStringLiteral("vermo.set"), settings))
        return 2;

    TForm1 form;
    showDemonstration(form);
    Game& game = form.game;
    const std::int64_t cells = std::int64_t{side} * side;
    if (grown)
        bench::GrowAlongCourse(game, int(std::min<std::int64_t>(100000, cells / 4)));
    form.Panel1->repaint();
    const int startLength = game.Length;

    // Every `feed`th move eats while the vermo fills less than half the board.
    long moves = 0;
    long fed = 0;
    std::vector<std::int64_t> times;
    times.reserve(std::size_t(seconds) * 1200);
    QObject::disconnect(form.Timer1, nullptr, &form, nullptr);
    QObject::connect(form.Timer1, &QTimer::timeout, [&] {
        times.push_back(now());
        if (catchUp) {
            moves += form.Timer1Fired();
        } else if (game.ClockRunning()) {
            form.Timer1Timer();
            ++moves;
        }
        if (moves / feed > fed && game.Length < cells / 2) {
            fed = moves / feed;
            bench::FoodAhead(game);
        }
    });
    bench::PaintCounter paints;
    form.Panel1->installEventFilter(&paints);
    // On the window's own widgets, not the application: a filter there would see every event of
    // the run, the timer's a thousand a second among them, and weigh on what is measured.
    UpdateCounter updates;
    updates.window = &form;
    form.installEventFilter(&updates);
    for (QWidget* w : form.findChildren<QWidget*>())
        w->installEventFilter(&updates);
    // A pause and its end start the clock's count afresh after the growing.
    form.Pause1Click();
    form.Pause1Click();
    spin(500);
    moves = 0;
    fed = 0;
    paints.count = 0;
    paints.whole = 0;
    updates.count = 0;
    times.clear();
    const int measuredLength = game.Length;
    const Window w = openWindow();
    spin(seconds * 1000);
    printWindow(w, moves, "moves");
    const BoardPoint board = form.Panel1->boardSize();
    const double span = double(now() - w.start) / 1e9;
    std::printf(
        " late=%.4f stalls_per_s=%.2f firings_per_s=%.1f paints_per_s=%.1f updates_per_s=%.1f "
        "whole_paints_per_s=%.2f foods_per_1000_moves=%.1f board_px=%lldx%lld view_px=%dx%d "
        "length=%d->%d over=%d\n",
        lateShare(times), stallsPerSecond(times), double(times.size()) / span,
        double(paints.count) / span, double(updates.count) / span, double(paints.whole) / span,
        1000.0 * (game.Length - measuredLength) / double(std::max(moves, 1L)), (long long)board.x,
        (long long)board.y, form.Panel1->width(), form.Panel1->height(), startLength, game.Length,
        int(game.GameOver));
    std::fflush(stdout);
    // Nothing to save: the measurement is over. The directory goes first, as no destructor will
    // take it.
    dir.remove();
    std::_Exit(game.GameOver ? 1 : 0);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ui::PrepareScreenUpdates();
    QApplication app(argc, argv);
    const QByteArray mode = argc > 1 ? QByteArray(argv[1]) : QByteArray("game");
    const auto number = [&](int i, int fallback) {
        return argc > i ? std::max(1, QString::fromLocal8Bit(argv[i]).toInt()) : fallback;
    };
    if (mode == "beat")
        return beat(number(2, 30));
    const int side = number(2, 1000);
    const int seconds = number(3, 5);
    if (mode == "bare")
        return bare(seconds);
    if (mode == "frames")
        return frames(side, seconds, number(4, 1), number(5, 1));
    if (mode != "game" && mode != "single" && mode != "short") {
        std::fprintf(stderr,
                     "usage: %s game|single|short|bare|frames SIDE SECONDS [SQUARE GAP [FEED]]\n"
                     "       %s beat [CYCLES]\n",
                     argv[0], argv[0]);
        return 2;
    }
    return window(mode != "single", mode != "short", side, seconds, number(4, 1), number(5, 1),
                  number(6, 10));
}
