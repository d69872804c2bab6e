#include "game/Game.h"

#include "game/Autopilot.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <utility>

namespace vermo {

void Game::BuildBoard() {
    Board.build(BoardWidth, BoardHeight);
}

void Game::ReleaseBoard() {
    Board.release();
}

void Game::PlaceStartPosition() {
    Chain.clear();
    HeadX = BoardWidth / 2 + 1;
    HeadY = BoardHeight / 2 + 1;
    FoodX = rng.random(BoardWidth) + 1;
    FoodY = rng.random(BoardHeight) + 1;
    Chain.push_back({HeadX, HeadY});
}

void Game::Start() {
    BuildBoard();
    PlaceStartPosition();
    Direction = rng.random(4);
    RestartClock();
}

std::int64_t Game::beat() const {
    return std::int64_t{std::max(1, TimerInterval())} * 1'000'000;
}

void Game::RestartClock() {
    count.restart(clock.nanoseconds(), beat());
}

TickResult Game::Tick() {
    if (DemoMode)
        DemoStep(*this);

    HeadX += std::abs(Direction - 2) - 1;
    HeadY += std::abs(Direction - 1) - 1;

    // The tail's cell still counts as occupied: it is freed only after this test.
    if (HeadX < 1 || HeadY < 1 || HeadX > BoardWidth || HeadY > BoardHeight ||
        Board.at(HeadX, HeadY) != 0) {
        GameOver = true;
        return TickResult::Over;
    }

    const bool ate = HeadX == FoodX && HeadY == FoodY;
    if (ate) {
        // The tail stays where it is. If it is the first square still on its unmarked start
        // cell, mark that cell now: otherwise the food could be drawn under it and the head could
        // later run through it.
        Board.at(Chain.front()) = 1;
        MoveFood();
        // Saturates: a full huge board at top speed would pass the 32-bit score.
        Score = Score > std::numeric_limits<int>::max() - Speed ? std::numeric_limits<int>::max()
                                                                : Score + Speed;
        ++Length;
    } else {
        Board.at(Chain.front()) = 0;
        Chain.pop_front();
    }

    Board.at(HeadX, HeadY) = 1;
    Chain.push_back({HeadX, HeadY});
    CanSteer = true;
    return ate ? TickResult::Ate : TickResult::Moved;
}

void Game::MoveFood() {
    // The eaten cell is the new head, not yet marked; the draws must avoid it.
    const Cell eaten{FoodX, FoodY};
    const std::int64_t limit = std::int64_t{BoardWidth} * BoardHeight;
    for (std::int64_t draws = 1;; ++draws) {
        FoodX = rng.random(BoardWidth) + 1;
        FoodY = rng.random(BoardHeight) + 1;
        if (draws > limit)
            break; // this last draw is not used
        // Read through the const grid: a draw onto a page never written must not touch it.
        if (std::as_const(Board).at(FoodX, FoodY) == 0 && Cell{FoodX, FoodY} != eaten)
            return;
    }

    // The food takes the last free cell in reading order, the eaten one included.
    FoodX = eaten.x;
    FoodY = eaten.y;
    for (int y = BoardHeight; y >= 1; --y) {
        for (int x = BoardWidth; x >= 1; --x) {
            if (std::as_const(Board).at(x, y) == 0) {
                FoodX = x;
                FoodY = y;
                return;
            }
        }
    }
}

void Game::New() {
    const bool clockWasRunning = ClockRunning();
    Score = 0;
    // Only the chain's cells are ever marked, so on the same board a short chain is cleared
    // cell by cell: a new game then costs what the last one left, not the whole board.
    const bool sameBoard =
        !Board.empty() && BoardWidth == PendingBoardWidth && BoardHeight == PendingBoardHeight;
    if (sameBoard && std::int64_t(Chain.size()) * 64 < Grid::bytesFor(BoardWidth, BoardHeight)) {
        for (const Cell c : Chain)
            Board.at(c) = 0;
    } else {
        ReleaseBoard();
        BoardWidth = PendingBoardWidth;
        BoardHeight = PendingBoardHeight;
        BuildBoard();
    }
    PlaceStartPosition();
    if (DemoMode)
        DemoStart(*this);
    else
        Direction = rng.random(4);
    if (Paused)
        Pause();
    Length = 1;
    CanSteer = true;
    GameOver = false;
    // Last, so that the time building the board took is not owed to the new game either.
    if (clockWasRunning)
        count.forgive(clock.nanoseconds());
    else
        RestartClock();
}

void Game::Pause() {
    if (GameOver)
        return;
    Paused = !Paused;
    if (!Paused)
        RestartClock();
}

bool Game::Steer(int requested) {
    if (!CanSteer || DemoMode)
        return false;
    if (requested != (Direction + 1) % 4 && requested != (Direction + 3) % 4)
        return false;
    Direction = requested;
    CanSteer = false;
    return true;
}

bool SettingsRunnable(int borderWidth, int columns, int rows, int squaresDistance, int squareSize,
                      int speed) {
    return BoardFits(borderWidth, columns, rows, squaresDistance, squareSize) && speed >= 1 &&
           speed <= Game::MaxSpeed;
}

} // namespace vermo
