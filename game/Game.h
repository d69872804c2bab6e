#pragma once

#include "game/Color.h"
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

// The whole state of a run: settings, the current game and its rules. Owns no clock and no widget;
// the main window drives it and paints from it.
class Game {
public:
    explicit Game(RandomSource& random) : rng(random) {}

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

    void BuildBoard();
    void ReleaseBoard();
    // Needs a freshly built board. The start cell is not marked: the food may start under the head.
    void PlaceStartPosition();
    // The first game of a run, on the active board size.
    void Start();

    // One move. Over leaves everything but HeadX, HeadY and GameOver as it was.
    TickResult Tick();
    // A fresh game on the pending board size; ends a pause. The window lays itself out first.
    void New();
    // Toggles the pause; nothing once the game is over.
    void Pause();
    // Asks for a direction; only a quarter turn is taken, at most one per move. True when taken.
    bool Steer(int requested);

private:
    void MoveFood();

    RandomSource& rng;
};

// Whether a game can run with these settings: the board fits (BoardFits) and the speed is a level
// from 1 to MaxSpeed. The settings file and the settings commands accept exactly these.
bool SettingsRunnable(int borderWidth, int columns, int rows, int squaresDistance, int squareSize,
                      int speed);

} // namespace vermo
