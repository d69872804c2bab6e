// The real main window for minutes on end, printing the resident memory at intervals: once the
// window is up it must stay flat. Two modes:
//
//   soak_bench [minutes, default 10] [seconds between samples, default 30]
//     the demonstration at the top speed level (a 1 ms clock) on a 1000 x 1000 board of one-pixel
//     squares; a game that ends starts again at once.
//   soak_bench games [games, default 5000]
//     that many whole games on the default board, each run into the wall and finished as a player
//     finishes it: the game-over message shown and answered, a name given when the score enters
//     the table, a new game started. A finished game
//     must leave nothing behind: the memory after the first 100 games, against the memory after
//     the last, per game.
#include "ProcessStats.h"
#include "app/BoardView.h"
#include "app/Desktop.h"
#include "app/GameWindows.h"
#include "app/Unit1.h"
#include "ui/TextQuery.h"
#include "ui/ScreenUpdates.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

using namespace vermo;

namespace {

// Games before the first sample: what a first game loads once (fonts, styles, the message box's
// look) is not what every game leaves behind.
constexpr long WarmUpGames = 100;
// The most a finished game may leave behind, in KiB.
constexpr double GoalKibPerGame = 0.1;

double LoadAverage() {
    double load[1] = {-1};
    return getloadavg(load, 1) == 1 ? load[0] : -1;
}

int SoakDemonstration(QApplication& app, double minutes, int sampleMs) {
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

int SoakGames(QApplication& app, long total) {
    // The whole program, as the entry point builds it, so a finished game runs the game-over
    // procedure with its windows.
    GameWindows windows;
    TForm1& Form1 = windows.Form1;
    Form1.show();
    Game& game = Form1.game;
    game.Speed = Game::MaxSpeed;
    Form1.Timer1->setInterval(game.TimerInterval());

    // The game-over message answered as a player answers it, once it is up, and a name given
    // when a game that ate something enters the table.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        if (auto* query = dynamic_cast<ui::TextQuery*>(dialog))
            query->Edit->setText(QStringLiteral("Soak"));
        dialog->accept();
    });
    answer.start(1);

    long games = 0, warmKb = -1;
    QElapsedTimer clock;
    clock.start();
    std::printf("%8s %10s %6s\n", "seconds", "rss_kib", "games");
    const auto sample = [&] {
        const long kb = ResidentKb();
        std::printf("%8.1f %10ld %6ld\n", double(clock.elapsed()) / 1000, kb, games);
        std::fflush(stdout);
        return kb;
    };
    sample();
    QObject::disconnect(Form1.Timer1, nullptr, &Form1, nullptr);
    QObject::connect(Form1.Timer1, &QTimer::timeout, [&] {
        Form1.Timer1Fired();
        if (!game.GameOver)
            return;
        ++games;
        if (games == WarmUpGames)
            warmKb = sample();
        else if (games % 500 == 0 || games == total)
            sample();
        if (games == total) {
            const long lastKb = ResidentKb();
            const double perGame = double(lastKb - warmKb) / double(total - WarmUpGames);
            std::printf("games %ld to %ld: %+ld KiB, %.3f KiB a game (goal at most %.1f), "
                        "load average %.2f\n",
                        WarmUpGames, total, lastKb - warmKb, perGame, GoalKibPerGame,
                        LoadAverage());
            app.quit();
            return;
        }
        Form1.New1->trigger();
    });
    app.exec();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QuietenPlatformNotes();
    ui::PrepareScreenUpdates();
    QApplication app(argc, argv);
    // The window writes its data files on close; keep them out of the caller's directory.
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());

    if (argc > 1 && QString::fromLocal8Bit(argv[1]) == QLatin1String("games")) {
        const long total = argc > 2 ? QString::fromLocal8Bit(argv[2]).toLong() : 5000;
        if (total <= WarmUpGames) {
            std::fprintf(stderr, "soak_bench games: more than %ld games, please\n", WarmUpGames);
            return 2;
        }
        return SoakGames(app, total);
    }
    const double minutes = argc > 1 ? QString::fromLocal8Bit(argv[1]).toDouble() : 10;
    const int sampleMs = (argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 30) * 1000;
    return SoakDemonstration(app, minutes, sampleMs);
}
