// Any settings record the reader accepts must be playable: the game built from it runs a few
// hundred moves of play, steering and new games without undefined behaviour or an absurd
// allocation. The input is a settings text, then a NUL, then one byte per move. A run builds the
// board at most twice, so that the largest boards keep a run short.
#include "game/Game.h"
#include "game/Geometry.h"
#include "store/SettingsFile.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

using namespace vermo;

namespace {

// The check the main window makes when it loads the settings file.
bool Playable(const store::SettingsRecord& s) {
    return SettingsRunnable(s.BorderWidth, s.BoardWidth, s.BoardHeight, s.SquaresDistance,
                            s.SquareSize, s.Speed);
}

void Check(bool holds) {
    if (!holds)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const char* begin = reinterpret_cast<const char*>(data);
    const char* nul = static_cast<const char*>(std::memchr(begin, 0, size));
    const std::size_t textSize = nul ? std::size_t(nul - begin) : size;
    const QByteArray text(begin, qsizetype(textSize));
    const std::uint8_t* moves = data + std::min(size, textSize + 1);
    const std::size_t moveCount = std::min<std::size_t>(data + size - moves, 400);

    store::SettingsRecord r;
    store::ReadSettingsText(text, r, Playable);
    Check(Playable(r));

    Random rng{static_cast<std::uint32_t>(size)};
    Game game(rng);
    game.BorderWidth = r.BorderWidth;
    game.BoardWidth = game.PendingBoardWidth = r.BoardWidth;
    game.BoardHeight = game.PendingBoardHeight = r.BoardHeight;
    game.SquaresDistance = r.SquaresDistance;
    game.SquareSize = r.SquareSize;
    game.Speed = r.Speed;
    Check(game.TimerInterval() >= 1 && game.TimerInterval() <= Game::MaxSpeed);
    game.Start();

    const Geometry g = game.geometry();
    int newGamesLeft = 1;
    const auto newGame = [&] {
        if (newGamesLeft-- <= 0)
            return false;
        game.New();
        return true;
    };
    for (std::size_t i = 0; i < moveCount; ++i) {
        const std::uint8_t m = moves[i];
        switch (m >> 4) {
        case 0:
            game.DemoMode = !game.DemoMode;
            break;
        case 1:
            game.Pause();
            break;
        case 2:
            newGame();
            break;
        default:
            game.Steer(m & 3);
        }
        if (game.ClockRunning())
            game.Tick();
        else if (game.GameOver && !newGame())
            break;

        // Every square stays on the board, and where the window would paint it stays in reach.
        Check(game.Chain.size() == std::size_t(game.Length));
        const Cell head = game.Chain.back();
        Check(head.x >= 1 && head.x <= game.BoardWidth && head.y >= 1 &&
              head.y <= game.BoardHeight);
        Check(g.cellAt(g.cellStart(head.x)) == head.x && g.cellAt(g.cellStart(head.y)) == head.y);
        Check(g.cellStart(head.x) + g.SquareSize <= g.boardSide(game.BoardWidth));
        Check(game.FoodX >= 1 && game.FoodX <= game.BoardWidth && game.FoodY >= 1 &&
              game.FoodY <= game.BoardHeight);
    }
    return 0;
}
