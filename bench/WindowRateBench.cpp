// The real main window at the top speed level (a 1 ms clock) in demonstration mode on a board of
// one-pixel squares (1000 x 1000 unless given), with a vermo that starts at 100,000 squares and
// grows, against a bare 1 ms timer doing nothing, in the same run and interleaved: window, bare,
// window, bare... Prints moves per second for both and their ratio.
//
//   window_rate_bench [seconds per measurement, default 5] [board side] [rounds, default 1]
#include "Course.h"
#include "PaintCounter.h"
#include "app/BoardView.h"
#include "app/Unit1.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <cstdio>

using namespace vermo;

namespace {

// Spins the event loop for `ms` milliseconds and returns how often `timer` fired meanwhile.
double firingsPerSecond(QTimer* timer, int ms) {
    long fired = 0;
    const auto c = QObject::connect(timer, &QTimer::timeout, [&fired] { ++fired; });
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    QObject::disconnect(c);
    return double(fired) / seconds;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int ms = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) * 1000 : 5000;
    const int side = argc > 2 ? std::max(1, QString::fromLocal8Bit(argv[2]).toInt()) : 1000;
    const int rounds = argc > 3 ? std::max(1, QString::fromLocal8Bit(argv[3]).toInt()) : 1;

    // The window writes its settings on close; keep that out of the caller's directory.
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());

    TForm1 form;
    form.show();
    Game& game = form.game;
    game.Speed = Game::MaxSpeed;
    form.Timer1->setInterval(game.TimerInterval());
    game.SquareSize = 1;
    game.SquaresDistance = 1;
    game.PendingBoardWidth = side;
    game.PendingBoardHeight = side;
    form.Demonstration1Click();
    bench::GrowAlongCourse(game, 100000);
    while (!form.windowHandle()->isExposed())
        QCoreApplication::processEvents();
    form.Panel1->repaint();
    const int startLength = game.Length;

    // Every tenth move eats, so the vermo grows, the food jumps and the status bar changes too.
    long moves = 0;
    QObject::connect(form.Timer1, &QTimer::timeout, [&] {
        if (++moves % 10 == 0)
            bench::FoodAhead(game);
    });
    bench::PaintCounter paints;
    form.Panel1->installEventFilter(&paints);
    QTimer bare;
    bare.setTimerType(Qt::PreciseTimer);
    bare.setInterval(1);
    double window = 0;
    double idle = 0;
    for (int round = 0; round < rounds && !game.GameOver; ++round) {
        form.Timer1->start();
        window += firingsPerSecond(form.Timer1, ms) / rounds;
        form.Timer1->stop();
        bare.start();
        idle += firingsPerSecond(&bare, ms) / rounds;
        bare.stop();
    }
    const int endLength = game.Length;

    const BoardPoint board = form.Panel1->boardSize();
    std::printf("board %d x %d cells, %lld x %lld px, view %d x %d px, vermo %d -> %d squares, "
                "%lld board paints%s\n",
                game.BoardWidth, game.BoardHeight, (long long)board.x, (long long)board.y,
                form.Panel1->width(), form.Panel1->height(), startLength, endLength,
                (long long)paints.count, game.GameOver ? " (game over!)" : "");
    std::printf("main window: %.1f moves/s\nbare timer:  %.1f firings/s\nratio:       %.3f\n",
                window, idle, window / idle);
    return game.GameOver ? 1 : 0;
}
