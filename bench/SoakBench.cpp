// The real main window in demonstration mode at the top speed level (a 1 ms clock) on a
// 1000 x 1000 board of one-pixel squares, for minutes on end, printing the resident memory at
// intervals: once the window is up it must stay flat. A game that ends starts again at once.
//
//   soak_bench [minutes, default 10] [seconds between samples, default 30]
#include "ProcessStats.h"
#include "app/BoardView.h"
#include "app/Unit1.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

using namespace vermo;

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const double minutes = argc > 1 ? QString::fromLocal8Bit(argv[1]).toDouble() : 10;
    const int sampleMs = (argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 30) * 1000;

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
    game.PendingBoardWidth = 1000;
    game.PendingBoardHeight = 1000;
    form.Demonstration1Click();

    long moves = 0, games = 1;
    // The window's own handler, counting the moves each firing makes.
    QObject::disconnect(form.Timer1, nullptr, &form, nullptr);
    QObject::connect(form.Timer1, &QTimer::timeout, [&] { moves += form.Timer1Fired(); });
    QTimer restart;
    QObject::connect(&restart, &QTimer::timeout, [&] {
        if (game.GameOver) {
            form.New1->trigger();
            ++games;
        }
    });
    restart.start(100);

    QElapsedTimer clock;
    clock.start();
    std::printf("%8s %10s %10s %8s %6s %10s\n", "seconds", "rss_kib", "moves", "length", "games",
                "board_px");
    const auto sample = [&] {
        std::printf("%8.0f %10ld %10ld %8d %6ld %5dx%d\n", double(clock.elapsed()) / 1000,
                    ResidentKb(), moves, game.Length, games, form.Panel1->width(),
                    form.Panel1->height());
        std::fflush(stdout);
    };
    sample();
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout, sample);
    sampler.start(sampleMs);
    QTimer::singleShot(int(minutes * 60000), &app, [&] {
        sample();
        app.quit();
    });
    app.exec();
    return 0;
}
