#pragma once

#include "game/Color.h"
#include "game/GameClock.h"
#include "game/Geometry.h"
#include "game/Grid.h"
#include "game/Random.h"
#include "game/Segments.h"

#include <string>

namespace vermo {

inline const std::string AppTitle = "Vermo v1.4";

// What one tick did, so the window knows what to repaint and report.
enum class TickResult { Moved, Ate, Over };

// Direction codes run counter-clockwise, so +1 and +3 (mod 4) are the quarter turns.
enum Directions { Right = 0, Up = 1, Left = 2, Down = 3 };

// The whole state of a run: settings, the current game and its rules. Owns no timer and no widget;
// the main window drives it, hands it the clock it counts the beat on, and paints from it.
class Game {
public:
    explicit Game(RandomSource& random, MonotonicClock& time = StillClock())
        : rng(random), clock(time) {}

    // Settings.
    int BorderWidth = 3;
    int SquareSize = 14;
    int SquaresDistance = 3;
    int BoardWidth = 25;
    int BoardHeight = 25;
    int PendingBoardWidth = 25;
    int PendingBoardHeight = 25;
    int Speed = 900;
    static constexpr int MaxSpeed = 1000;
    Color LinesColor = clBlue;
    Color VermoColor = clHighlightText;
    Color FoodColor = clRed;
    Color GroundColor = clBtnText;

    // The current game.
    int Score = 0;
    int Length = 1;
    bool CanSteer = true;
    bool GameOver = false;
    bool DemoMode = false;
    bool Paused = false;
    int HeadX = 0;
    int HeadY = 0;
    int FoodX = 0;
    int FoodY = 0;
    int Direction = Right;
    Grid Board;
    Segments Chain; // tail first, head last

    // Autopilot state: which way to turn at column 1 after a leftward run on an odd-width board,
    // and the row where a downward run turns right.
    bool DemoTurnUp = false;
    int DemoLowRow = 0;

    Geometry geometry() const { return {BorderWidth, SquareSize, SquaresDistance}; }
    // Milliseconds between two ticks.
    int TimerInterval() const { return MaxSpeed - Speed + 1; }
    // Ticks run exactly while this holds.
    bool ClockRunning() const { return !GameOver && !Paused; }

    // One firing of the window's timer: makes the moves the clock owes, one beat of TimerInterval
    // each since the count started, at most GameClock::MaxMovesPerEvent. Each is a whole tick made
    // by `move`, which calls Tick, shows what it did and returns its result; the move that ends
    // the game is the last. Returns the number made. A firing that comes early makes none, one a
    // little late makes one, and one that was held up makes those it missed.
    template <typename Move>
    int ClockEvent(Move&& move) {
        if (!ClockRunning())
            return 0;
        int made = 0;
        for (int due = count.take(clock.nanoseconds(), beat()); due > 0; --due) {
            ++made;
            if (move() == TickResult::Over || !ClockRunning())
                break;
        }
        return made;
    }
    // The count starts again now, at the present speed: the next move is due one interval from
    // now. Start, New and the end of a pause do it themselves; the window does it when it sets a
    // new speed, just before it starts its timer anew.
    void RestartClock();

    void BuildBoard();
    void ReleaseBoard();
    // Needs a freshly built board. The start cell is not marked: the food may start under the head.
    void PlaceStartPosition();
    // The first game of a run, on the active board size.
    void Start();

    // One move. Over leaves everything but HeadX, HeadY and GameOver as it was.
    TickResult Tick();
    // A fresh game on the pending board size; ends a pause. The window lays itself out first.
    // Drops the moves the clock owes: a running clock keeps its beat, as the timer goes on, and a
    // stopped one starts its count again.
    void New();
    // Toggles the pause; nothing once the game is over. The end of a pause starts the count again.
    void Pause();
    // Asks for a direction; only a quarter turn is taken, at most one per move. True when taken.
    bool Steer(int requested);

private:
    void MoveFood();
    std::int64_t beat() const;

    RandomSource& rng;
    MonotonicClock& clock;
    GameClock count;
};

// Whether a game can run with these settings: the board fits (BoardFits) and the speed is a level
// from 1 to MaxSpeed. The settings file and the settings commands accept exactly these.
bool SettingsRunnable(int borderWidth, int columns, int rows, int squaresDistance, int squareSize,
                      int speed);

} // namespace vermo
