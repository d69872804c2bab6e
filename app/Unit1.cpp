#include "app/Unit1.h"

#include "app/BoardView.h"
#include "scores/FinishGame.h"
#include "scores/ScoreFileLoader.h"
#include "scores/Unit4.h"
#include "store/SettingsFile.h"
#include "ui/Announcement.h"
#include "ui/FramePaints.h"
#include "ui/KeyPreview.h"
#include "ui/MessageBox.h"
#include "ui/PlainShortcuts.h"
#include "ui/StatusPanels.h"
#include "ui/WindowFrame.h"
#include "ui/WindowLook.h"
#include "windows/Unit2.h"
#include "windows/Unit3.h"

#include <QAction>
#include <QCloseEvent>
#include <QDateTime>
#include <QKeyEvent>
#include <QLayout>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <limits>

namespace vermo {

namespace {

const QString settingsFileName = QStringLiteral("vermo.set");

// The side of a view of `board` pixels at most `room` pixels long, never less than one pixel.
int viewSide(std::int64_t board, int room) {
    return int(std::clamp<std::int64_t>(board, 1, std::max(room, 1)));
}

} // namespace

QString LengthText(int length) {
    return QStringLiteral("Length: %1").arg(length);
}

QString ScoreText(int score) {
    return QStringLiteral("Score: %1").arg(score);
}

QString SpeedText(int speed) {
    return QStringLiteral("Speed: %1").arg(speed);
}

QString WindowSizeText(int rows, int columns) {
    return QStringLiteral("Window Size: %1 x %2").arg(rows).arg(columns);
}

QString HelpTitleLine(const std::string& title) {
    const QString text = QStringLiteral("THE ") + QString::fromStdString(title).toUpper();
    return QString(std::max<qsizetype>(0, 40 - text.size()), QLatin1Char(' ')) + text;
}

QString BoardSizeText(int columns, int rows) {
    return QStringLiteral("%1 %2 by %3 %4")
        .arg(columns)
        .arg(columns == 1 ? QStringLiteral("column") : QStringLiteral("columns"))
        .arg(rows)
        .arg(rows == 1 ? QStringLiteral("row") : QStringLiteral("rows"));
}

QString BoardDescription(int columns, int rows, int length, int score) {
    return QStringLiteral("%1, length %2, score %3")
        .arg(BoardSizeText(columns, rows))
        .arg(length)
        .arg(score);
}

QString NewGameNote(int columns, int rows) {
    return QStringLiteral("New game, ") + BoardSizeText(columns, rows);
}

QString GameOverNote(const Game& game) {
    // The move that ended the game left the head where it would have gone.
    const bool offBoard = game.HeadX < 1 || game.HeadY < 1 || game.HeadX > game.BoardWidth ||
                          game.HeadY > game.BoardHeight;
    return offBoard ? QStringLiteral("Ran into the wall") : QStringLiteral("Ran into itself");
}

QString FoodNote(int score, int length) {
    return QStringLiteral("Score %1, length %2").arg(score).arg(length);
}

std::int64_t SteadyClock::nanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

TForm1::TForm1()
    : Client(new QWidget(this)), Panel1(new BoardView(game, Client)),
      StatusBar1(new ui::StatusPanels({100, 105, 80, 100}, Client)), Timer1(new QTimer(this)),
      Frames(new ui::FramePaints(this)) {
    setWindowTitle(QString::fromStdString(AppTitle));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setFont(ui::ClassicFont());
    setCentralWidget(Client);
    Panel1->setAccessibleName(QStringLiteral("Board"));
    // The game's beat may run far faster than any screen shows; the paints follow the screen.
    Panel1->paintOnFrames(Frames);
    StatusBar1->paintOnFrames(Frames);
    // The window follows the client area, which LayOutBoard sizes; the player cannot resize it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    StatusBar1->setText(0, LengthText(game.Length));
    StatusBar1->setText(1, ScoreText(game.Score));
    StatusBar1->setText(2, SpeedText(game.Speed));
    StatusBar1->setText(3, WindowSizeText(game.BoardHeight, game.BoardWidth));
    LayOutBoard(game.BoardWidth, game.BoardHeight, game.SquareSize, game.SquaresDistance);

    Timer1->setTimerType(Qt::PreciseTimer);
    Timer1->setInterval(game.TimerInterval());
    connect(Timer1, &QTimer::timeout, this, &TForm1::Timer1Fired);

    buildMenu();
    new ui::KeyPreview(this, [this](QKeyEvent* e) { return FormKeyDown(e); });
    // On the client area, not the window: a child of the window makes the window's layout, which
    // holds its size, run at every message, and that took the activation from a window just
    // opened.
    Announcer = new ui::Announcement(Client);
}

void TForm1::buildMenu() {
    Shortcuts = new ui::PlainShortcuts(this);
    auto item = [this](QMenu* menu, const char* caption, int key, void (TForm1::*handler)()) {
        QAction* action = menu->addAction(QString::fromLatin1(caption));
        if (handler)
            connect(action, &QAction::triggered, this, handler);
        Shortcuts->add(action, key);
        return action;
    };
    Game1 = menuBar()->addMenu(QStringLiteral("Game"));
    New1 = item(Game1, "New", Qt::Key_F2, &TForm1::New1Click);
    Pause1 = item(Game1, "Pause", Qt::Key_F3, &TForm1::Pause1Click);
    HighScores1 = item(Game1, "High Scores...", Qt::Key_F4, &TForm1::HighScores1Click);
    Demonstration1 = item(Game1, "Demonstration", Qt::Key_F5, &TForm1::Demonstration1Click);
    Demonstration1->setCheckable(true);
    Exit1 = item(Game1, "Exit", Qt::Key_Q, &TForm1::Exit1Click);

    Settings1 = menuBar()->addMenu(QStringLiteral("Settings"));
    WindowSize1 = item(Settings1, "Window Size...", Qt::Key_W, &TForm1::WindowSize1Click);
    Squaresdistance1 =
        item(Settings1, "Squares Distance...", Qt::Key_S, &TForm1::Squaresdistance1Click);
    VermoWidth1 = item(Settings1, "Vermo Width...", Qt::Key_N, &TForm1::VermoWidth1Click);
    SpeedLevel1 = item(Settings1, "Speed Level...", Qt::Key_P, &TForm1::SpeedLevel1Click);
    LinesColor1 = item(Settings1, "Lines Color...", Qt::Key_L, &TForm1::LinesColor1Click);
    FoodColor1 = item(Settings1, "Food Color...", Qt::Key_F, &TForm1::FoodColor1Click);
    VermoColor1 = item(Settings1, "Vermo Color...", Qt::Key_A, &TForm1::VermoColor1Click);
    GroundColor1 = item(Settings1, "Background Color...", Qt::Key_B, &TForm1::GroundColor1Click);
    DefaultSettings1 =
        item(Settings1, "Default Settings", Qt::Key_D, &TForm1::DefaultSettings1Click);

    Help1 = menuBar()->addMenu(QStringLiteral("Help"));
    Help2 = item(Help1, "Help...", Qt::Key_H, &TForm1::Help2Click);
    About1 = item(Help1, "About...", Qt::Key_F1, &TForm1::About1Click);

    // A popup menu takes no name from its title; assistive technology needs one. Taken before
    // the titles get their access letters.
    menuBar()->setAccessibleName(QStringLiteral("Menu"));
    for (QMenu* menu : {Game1, Settings1, Help1})
        menu->setAccessibleName(menu->title());
    Shortcuts->assignAccessKeys(menuBar());
}

void TForm1::attach(TForm2* about, TForm3* help, TForm4* scores) {
    Form2 = about;
    Form3 = help;
    Form4 = scores;
    for (QWidget* w :
         {static_cast<QWidget*>(about), static_cast<QWidget*>(help), static_cast<QWidget*>(scores)})
        Shortcuts->addWindow(w);
}

void TForm1::setVisible(bool visible) {
    showing = visible;
    if (!visible || shown) {
        QMainWindow::setVisible(visible);
        return;
    }
    ui::WhenFramed(this, [this] {
        if (showing && !shown)
            QMainWindow::setVisible(true);
    });
}

void TForm1::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!shown) {
        shown = true;
        // Placed by its frame before the window manager maps it, so it is first seen there.
        ui::PlaceFrame(this, DesignedPosition);
        FormShow();
    }
}

void TForm1::FormShow() {
    if (Form3)
        Form3->setTitleLine(HelpTitleLine(AppTitle));
    // A load that fails half way, for want of memory say, is told, leaves its file for a later
    // run, and the start goes on.
    try {
        LoadSettingsFile();
        settingsLoaded = true;
    } catch (...) {
        ui::ShowMessage(this, QString::fromStdString(AppTitle),
                        LoadFailureText(false, LoadFailure(std::current_exception())));
    }
    LoadScoreTable();
    LayOutBoard(game.BoardWidth, game.BoardHeight, game.SquareSize, game.SquaresDistance);
    setWindowTitle(QString::fromStdString(AppTitle));
    Rng.seed(std::uint32_t(QDateTime::currentDateTimeUtc().time().msec()));
    game.Start();
    DescribeBoard();
    Announcer->sayOnceActive(NewGameNote(game.BoardWidth, game.BoardHeight));
    Panel1->showHead();
    // The clock starts with the first position rather than at creation, so no tick can come
    // before there is a game.
    syncTimer();
}

QSize TForm1::BoardRoom() const {
    const QScreen* screen = this->screen();
    if (!screen)
        return {std::numeric_limits<int>::max(), std::numeric_limits<int>::max()};
    const QRect available = screen->availableGeometry();
    const QMargins frame = ui::FrameMargins(const_cast<TForm1*>(this));
    return {available.width() - frame.left() - frame.right(),
            available.height() - frame.top() - frame.bottom() - menuBar()->sizeHint().height() -
                ui::StatusPanels::Height};
}

void TForm1::LayOutBoard(int columns, int rows, int squareSize, int squaresDistance) {
    const Geometry g{game.BorderWidth, squareSize, squaresDistance};
    const std::int64_t boardWidth = g.boardSide(columns);
    const std::int64_t boardHeight = g.boardSide(rows);
    // A board larger than the screen is shown through a view of the largest size that fits.
    const QSize room = BoardRoom();
    const int width = viewSide(boardWidth, room.width());
    const int height = viewSide(boardHeight, room.height());
    Panel1->setGeometry(0, 0, width, height);
    StatusBar1->setGeometry(0, height, width, ui::StatusPanels::Height);
    Client->setFixedSize(width, height + ui::StatusPanels::Height);
    KeepOnScreen();
}

void TForm1::KeepOnScreen() {
    const QScreen* screen = this->screen();
    if (!shown || !screen)
        return;
    // The window takes its new size now rather than when the layout next runs.
    layout()->activate();
    const QRect available = screen->availableGeometry();
    const QRect outer = ui::OuterBounds(this);
    const int x =
        std::max(available.left(), std::min(outer.x(), available.right() + 1 - outer.width()));
    const int y =
        std::max(available.top(), std::min(outer.y(), available.bottom() + 1 - outer.height()));
    if (QPoint(x, y) != outer.topLeft())
        ui::PlaceFrame(this, {x, y});
}

bool TForm1::FormKeyDown(QKeyEvent* event) {
    int requested;
    switch (event->key()) {
    case Qt::Key_Left:
        requested = Left;
        break;
    case Qt::Key_Up:
        requested = Up;
        break;
    case Qt::Key_Right:
        requested = Right;
        break;
    case Qt::Key_Down:
        requested = Down;
        break;
    default:
        return false;
    }
    game.Steer(requested);
    // Arrows only steer: they never move the focus or scroll anything.
    return true;
}

int TForm1::Timer1Fired() {
    return game.ClockEvent([this] { return Timer1Timer(); });
}

TickResult TForm1::Timer1Timer() {
    const Cell tail = game.Chain.front();
    const Cell food{game.FoodX, game.FoodY};
    const TickResult result = game.Tick();
    switch (result) {
    case TickResult::Over:
        syncTimer();
        if (Form4)
            FinishGame(game, *Form4, this);
        // Once this window is active again, after the game-over message and the high scores,
        // so that what a screen reader says of those windows neither cuts it off nor is cut off.
        Announcer->sayOnceActive(GameOverNote(game));
        return result;
    case TickResult::Ate:
        Panel1->followHead();
        StatusBar1->setText(1, ScoreText(game.Score));
        StatusBar1->setText(0, LengthText(game.Length));
        DescribeBoard();
        Announcer->sayLatest(FoodNote(game.Score, game.Length));
        Panel1->updateCell(food);
        Panel1->updateCell({game.FoodX, game.FoodY});
        break;
    case TickResult::Moved:
        // Where the view showed the tail, before it may jump away.
        Panel1->updateCell(tail);
        Panel1->followHead();
        break;
    }
    Panel1->updateCell({game.HeadX, game.HeadY});
    Panel1->refreshFoodMarker();
    return result;
}

void TForm1::New1Click() {
    // A short vermo's cells and the food are all a new game on the same board needs to repaint.
    std::vector<Cell> lastShown;
    const bool fewCells = game.Chain.size() <= 256;
    if (fewCells) {
        for (const Cell c : game.Chain)
            lastShown.push_back(c);
        lastShown.push_back({game.FoodX, game.FoodY});
    }
    StatusBar1->setText(1, ScoreText(0));
    LayOutBoard(game.PendingBoardWidth, game.PendingBoardHeight, game.SquareSize,
                game.SquaresDistance);
    game.New();
    Shortcuts->setCaption(Pause1, QStringLiteral("Pause"));
    syncTimer();
    StatusBar1->setText(0, LengthText(game.Length));
    DescribeBoard();
    Announcer->say(NewGameNote(game.BoardWidth, game.BoardHeight));
    if (fewCells)
        Panel1->showHead(lastShown);
    else
        Panel1->showHead();
}

void TForm1::DescribeBoard() {
    const QString text =
        BoardDescription(game.BoardWidth, game.BoardHeight, game.Length, game.Score);
    // Qt announces every new description, even an equal one.
    if (text != Panel1->accessibleDescription())
        Panel1->setAccessibleDescription(text);
}

void TForm1::Pause1Click() {
    const bool paused = game.Paused;
    game.Pause();
    if (game.Paused != paused)
        Announcer->say(game.Paused ? QStringLiteral("Paused") : QStringLiteral("Unpaused"));
    Shortcuts->setCaption(Pause1,
                          game.Paused ? QStringLiteral("Unpause") : QStringLiteral("Pause"));
    syncTimer();
}

void TForm1::Demonstration1Click() {
    game.DemoMode = !game.DemoMode;
    Demonstration1->setChecked(game.DemoMode);
    Announcer->say(game.DemoMode ? QStringLiteral("Demonstration on")
                                 : QStringLiteral("Demonstration off"));
    New1->trigger();
}

void TForm1::Exit1Click() {
    close();
}

void TForm1::closeEvent(QCloseEvent* event) {
    FormCloseQuery();
    event->accept();
}

void TForm1::FormCloseQuery() {
    // A file the run left as it found it is not written: its bytes and its date stay, so it still
    // decodes under the key it was written with, whatever the locale or the day is now.
    if (settingsLoaded && settingsAtStart != settingsNow())
        SaveSettingsFile();
    SaveScoreTable();
}

void TForm1::syncTimer() {
    if (!game.ClockRunning())
        Timer1->stop();
    else if (!Timer1->isActive())
        Timer1->start();
}

void TForm1::syncInterval() {
    // The count first, so that the timer's first firing at the new interval finds a move due.
    game.RestartClock();
    Timer1->setInterval(game.TimerInterval());
}

store::SettingsRecord TForm1::settingsNow() const {
    return {game.BorderWidth, game.BoardWidth, game.BoardHeight, game.SquaresDistance,
            game.SquareSize,  game.Speed,      game.LinesColor,  game.FoodColor,
            game.VermoColor,  game.GroundColor};
}

void TForm1::LoadSettingsFile() {
    store::SettingsRecord r = settingsNow();
    // The record is judged whole; when the game could not run it, the fields from the first one
    // that makes it unrunnable keep their values.
    const auto playable = [](const store::SettingsRecord& s) {
        return SettingsRunnable(s.BorderWidth, s.BoardWidth, s.BoardHeight, s.SquaresDistance,
                                s.SquareSize, s.Speed);
    };
    if (!store::LoadSettingsFile(settingsFileName, r, playable, Calendar))
        return;
    settingsAtStart = r;
    game.BorderWidth = r.BorderWidth;
    game.BoardWidth = r.BoardWidth;
    game.BoardHeight = r.BoardHeight;
    game.SquaresDistance = r.SquaresDistance;
    game.SquareSize = r.SquareSize;
    game.Speed = r.Speed;
    syncInterval();
    game.PendingBoardWidth = game.BoardWidth;
    game.PendingBoardHeight = game.BoardHeight;
    StatusBar1->setText(2, SpeedText(game.Speed));
    StatusBar1->setText(3, WindowSizeText(game.BoardHeight, game.BoardWidth));
    game.LinesColor = r.LinesColor;
    game.FoodColor = r.FoodColor;
    game.VermoColor = r.VermoColor;
    game.GroundColor = r.GroundColor;
    Panel1->refreshColors();
}

void TForm1::SaveSettingsFile() {
    store::SaveSettingsFile(settingsFileName, settingsNow(), Calendar);
}

} // namespace vermo
