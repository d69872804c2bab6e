#pragma once

#include "game/Game.h"
#include "game/Random.h"
#include "store/Scrambler.h"
#include "store/SettingsFile.h"

#include <QMainWindow>

#include <optional>

class QAction;
class QKeyEvent;
class QMenu;
class QTimer;

namespace vermo {

class BoardView;
class TForm2;
class TForm3;
class TForm4;
namespace ui {
class Announcement;
class FramePaints;
class PlainShortcuts;
class StatusPanels;
} // namespace ui

// The game's clock: the system's monotonic clock, the one the toolkit's timers run on.
class SteadyClock final : public MonotonicClock {
public:
    std::int64_t nanoseconds() override;
};

// The main window: the board, the status bar, the menu and the game clock.
class TForm1 : public QMainWindow {
public:
    TForm1();

    // The secondary windows, created after this one.
    void attach(TForm2* about, TForm3* help, TForm4* scores);

    Random Rng;
    SteadyClock Clock;
    Game game{Rng, Clock};

    QWidget* Client;
    BoardView* Panel1;
    ui::StatusPanels* StatusBar1;
    QTimer* Timer1;
    // The screen's clock for the board and the status bar: what the moves between two frames
    // changed is painted at the next one.
    ui::FramePaints* Frames;
    QMenu* Game1;
    QMenu* Settings1;
    QMenu* Help1;
    QAction* New1;
    QAction* Pause1;
    QAction* HighScores1;
    QAction* Demonstration1;
    QAction* Exit1;
    QAction* WindowSize1;
    QAction* Squaresdistance1;
    QAction* VermoWidth1;
    QAction* SpeedLevel1;
    QAction* LinesColor1;
    QAction* FoodColor1;
    QAction* VermoColor1;
    QAction* GroundColor1;
    QAction* DefaultSettings1;
    QAction* Help2;
    QAction* About1;
    ui::PlainShortcuts* Shortcuts;
    // Tells assistive technology what happened: a new game, food eaten, pause, demonstration.
    ui::Announcement* Announcer;
    // The day and the date format the data files are read and written with.
    store::Calendar Calendar;

    void FormShow();
    bool FormKeyDown(QKeyEvent* event);
    void FormCloseQuery();
    // One move, the whole tick: moves the vermo, shows what changed and ends the game on a
    // collision.
    TickResult Timer1Timer();
    // A firing of Timer1: makes the moves the game's clock owes, each by Timer1Timer, up to the
    // one that ends the game. Returns how many it made.
    int Timer1Fired();
    void New1Click();
    void Pause1Click();
    void Demonstration1Click();
    void Exit1Click();

    // High scores (Unit1Scores.cpp).
    void HighScores1Click();

    // Settings commands (Unit1Settings.cpp).
    void WindowSize1Click();
    void Squaresdistance1Click();
    void VermoWidth1Click();
    void SpeedLevel1Click();
    void LinesColor1Click();
    void FoodColor1Click();
    void VermoColor1Click();
    void GroundColor1Click();
    void DefaultSettings1Click();

    // The About and Help windows (Unit1Windows.cpp).
    void Help2Click();
    void About1Click();

    // Tells assistive technology the board's size, the length and the score; called where those
    // change, never on a plain move.
    void DescribeBoard();

    // Where the window is first shown, frame included, when it fits the screen there.
    static constexpr QPoint DesignedPosition{337, 116};

    // Sizes the board panel and the client area for a board of that many cells and that look. A
    // board whose window would not fit the screen's available area is shown through a view of
    // the largest size that fits. A window that would run past the screen's available area where
    // it stands is moved just enough to lie inside it.
    void LayOutBoard(int columns, int rows, int squareSize, int squaresDistance);
    // The largest board panel the screen's available area holds beside the window frame, the menu
    // and the status bar.
    QSize BoardRoom() const;

    // The first showing waits for the frame the window manager will draw (see ui::WhenFramed), so
    // the window is first seen at its place; the rest of the program goes on meanwhile.
    void setVisible(bool visible) override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenu();
    void KeepOnScreen();
    // Runs or stops the clock as the game's state asks.
    void syncTimer();
    // Gives the clock the interval of the present speed level; the count of moves starts again.
    void syncInterval();
    void LoadSettingsFile();
    void SaveSettingsFile();
    void LoadScoreTable();
    void SaveScoreTable();
    // A settings file whose load failed half way is not overwritten.
    bool settingsLoaded = false;
    // What the settings file gave at start, when there was one: the close writes it only when the
    // run changed them.
    std::optional<store::SettingsRecord> settingsAtStart;
    store::SettingsRecord settingsNow() const;

    TForm2* Form2 = nullptr;
    TForm3* Form3 = nullptr;
    TForm4* Form4 = nullptr;
    bool shown = false;
    // Whether the window was last asked to show.
    bool showing = false;
};

QString LengthText(int length);
QString ScoreText(int score);
QString SpeedText(int speed);
QString WindowSizeText(int rows, int columns);
// The first line of the help text: "THE " and the title in capitals, right-aligned to 40
// characters.
QString HelpTitleLine(const std::string& title);
// "2 columns by 1 row".
QString BoardSizeText(int columns, int rows);
QString BoardDescription(int columns, int rows, int length, int score);
// What assistive technology is told at a new game, when food is eaten, and what the vermo ran
// into when a game is over.
QString NewGameNote(int columns, int rows);
QString FoodNote(int score, int length);
QString GameOverNote(const Game& game);
// What the player is told when the high scores (or the settings) could not be loaded, and why.
QString LoadFailureText(bool scores, const QString& why);

} // namespace vermo
