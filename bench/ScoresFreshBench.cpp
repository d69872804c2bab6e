// The score file as a player meets it: one start and one close of the whole program per process,
// with vermo.sco in the working directory. bench/scores.py runs it for files of several sizes,
// interleaved, and compares. It uses only what the program's entry uses, so it builds on older
// versions of the game too and gives their figures.
//
//   scores_fresh_bench write LINES        vermo.sco of LINES lines "PlayerN=score"
//   scores_fresh_bench write-long BYTES   vermo.sco of ten lines, the first one BYTES bytes long
//   scores_fresh_bench run ROWS [--f4]    start, wait until the table holds ROWS rows, optionally
//                                         show the High Scores window, then close
//
// "run" prints, in milliseconds from the launch (CLOCK_MONOTONIC nanoseconds in VERMO_LAUNCH_NS,
// or main): startup_ms, the main window's first painted frame; table_ms, the table holding its
// rows; and for what they take: show_ms, the main window's first showing (the start's steps);
// stall_ms, the longest the event loop stood still between the first frame and the table; f4_ms,
// F4 until the grid is painted; close_ms, the close. Then rss_kb after the table arrived,
// peak_kb, and file_bytes.
#include "ProcessStats.h"
#include "app/Application.h"
#include "app/Unit1.h"
#include "scores/ScoreTableModel.h"
#include "scores/Unit4.h"
#include "store/Scrambler.h"
#include "windows/Unit2.h"
#include "windows/Unit3.h"

#include <QAbstractItemModel>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QTableView>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>

using namespace vermo;

namespace {

const QString kFile = QStringLiteral("vermo.sco");

std::int64_t now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return std::int64_t{t.tv_sec} * 1000000000 + t.tv_nsec;
}

// Runs the event loop until the widget has been painted and that paint handled.
std::int64_t waitForPaint(QWidget* widget) {
    struct Filter : QObject {
        QEventLoop loop;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint)
                QTimer::singleShot(0, &loop, &QEventLoop::quit);
            return false;
        }
    } filter;
    widget->installEventFilter(&filter);
    widget->update();
    filter.loop.exec();
    widget->removeEventFilter(&filter);
    return now();
}

int write(qint64 lines, qint64 longLine) {
    QByteArray text;
    if (longLine > 0) {
        text = QByteArray(longLine - 5, 'L') + "=9000\n";
        lines = 9;
    }
    text.reserve(text.size() + lines * 24);
    for (qint64 i = 0; i < lines; ++i)
        text.append("Player")
            .append(QByteArray::number(i + 1))
            .append('=')
            .append(QByteArray::number(1000000000 - i))
            .append('\n');
    return store::ScrambleFile(kFile, text) ? 0 : 1;
}

int run(int argc, char** argv, std::int64_t start) {
    const int rows = std::atoi(argv[2]);
    const bool f4 = argc > 3 && QByteArray(argv[3]) == "--f4";
    const qint64 fileBytes = QFileInfo(kFile).size();
    Application app(argc, argv);
    // As the program's entry builds it.
    TForm1 Form1;
    TForm2 Form2(&Form1);
    TForm4 Form4(&Form1);
    TForm3 Form3(&Form1);
    Form1.attach(&Form2, &Form3, &Form4);
    // The table itself: the grid holds a window of it.
    QAbstractItemModel* table = Form4.Scores;

    const std::int64_t showing = now();
    Form1.show();
    const std::int64_t shown = now();
    const std::int64_t firstFrame = waitForPaint(&Form1);
    // No game ends while a large table loads; the beat below stands for the clock.
    Form1.Timer1->stop();

    // The event loop's longest stand-still until the table holds its rows.
    std::int64_t stall = 0;
    std::int64_t tableAt = table->rowCount() == rows ? shown : 0;
    if (!tableAt) {
        QEventLoop loop;
        std::int64_t last = now();
        QTimer beat;
        QObject::connect(&beat, &QTimer::timeout, [&] {
            const std::int64_t t = now();
            stall = std::max(stall, t - last);
            last = t;
            if (table->rowCount() == rows) {
                tableAt = t;
                loop.quit();
            }
        });
        beat.start(1);
        loop.exec();
    }
    const long rss = ResidentKb();

    std::int64_t f4Ms = 0;
    if (f4) {
        const std::int64_t pressed = now();
        Form1.HighScores1Click();
        f4Ms = waitForPaint(Form4.ValueListEditor1()->viewport()) - pressed;
    }
    const std::int64_t closing = now();
    Form1.close();
    const std::int64_t closed = now();
    std::printf("startup_ms=%.3f table_ms=%.3f show_ms=%.3f stall_ms=%.3f f4_ms=%.3f "
                "close_ms=%.3f rss_kb=%ld peak_kb=%ld file_bytes=%lld rows=%d\n",
                double(firstFrame - start) / 1e6, double(tableAt - start) / 1e6,
                double(shown - showing) / 1e6, double(stall) / 1e6, double(f4Ms) / 1e6,
                double(closed - closing) / 1e6, rss, PeakResidentKb(), (long long)fileBytes,
                table->rowCount());
    std::fflush(stdout);
    std::_Exit(0);
}

} // namespace

int main(int argc, char** argv) {
    const std::int64_t mainStart = now();
    const QByteArray launch = qgetenv("VERMO_LAUNCH_NS");
    const std::int64_t start = launch.isEmpty() ? mainStart : launch.toLongLong();
    const QByteArray mode = argc > 2 ? QByteArray(argv[1]) : QByteArray();
    if (mode == "write")
        return write(std::atoll(argv[2]), 0);
    if (mode == "write-long")
        return write(0, std::atoll(argv[2]));
    if (mode == "run") {
        if (qgetenv("QT_QPA_PLATFORM").isEmpty())
            qputenv("QT_QPA_PLATFORM", "offscreen");
        return run(argc, argv, start);
    }
    std::fprintf(stderr, "usage: scores_fresh_bench write LINES | write-long BYTES | "
                         "run ROWS [--f4]\n");
    return 2;
}
