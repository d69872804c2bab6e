#include "app/BoardView.h"
#include "app/SettingsCommands.h"
#include "app/Unit1.h"
#include "game/IntegerText.h"
#include "ui/Announcement.h"
#include "ui/Colors.h"
#include "ui/MessageBox.h"
#include "ui/StatusPanels.h"
#include "ui/TextQuery.h"

#include <QAction>
#include <QColorDialog>
#include <QTimer>
#include <limits>
#include <optional>

namespace vermo {

namespace {

const QString notPositive = QStringLiteral("It is not an integer value or value is not positive!");
const QString outOfRange =
    QStringLiteral("It is not an integer value or value is too big (small)!");
const QString tooLarge = QStringLiteral("The board would be too large!");

void tell(TForm1* form, const QString& text) {
    ui::ShowMessage(form, QString::fromStdString(AppTitle), text);
}

// One number query. Gives the value when it lies in [low, high]; after Cancel nothing, and after
// anything else the message too.
std::optional<int> askNumber(TForm1* form, const char* caption, const char* prompt,
                             const QString& start, int low, int high, const QString& message) {
    QString text = start;
    if (!ui::InputQuery(form, QString::fromLatin1(caption), QString::fromLatin1(prompt), text))
        return std::nullopt;
    const int value = TextToInt(text.toStdString());
    if (value < low || value > high) {
        tell(form, message);
        return std::nullopt;
    }
    return value;
}

std::optional<int> askPositive(TForm1* form, const char* caption, const char* prompt,
                               const char* start) {
    return askNumber(form, caption, prompt, QString::fromLatin1(start), 1,
                     std::numeric_limits<int>::max(), notPositive);
}

// Both the board in play and the one the next game builds must still fit with the new look.
bool boardsFit(const Game& g, int squaresDistance, int squareSize) {
    return BoardFits(g.BorderWidth, g.BoardWidth, g.BoardHeight, squaresDistance, squareSize) &&
           BoardFits(g.BorderWidth, g.PendingBoardWidth, g.PendingBoardHeight, squaresDistance,
                     squareSize);
}

// The colour dialog, opened on `color`. On OK `color` takes the chosen colour as RGB, even when
// it was a system colour left as it was.
bool pickColor(TForm1* form, Color& color) {
    QColorDialog dialog(ui::ToQColor(color, form->Panel1->palette()), form);
    // The toolkit's own dialog looks and behaves the same on every desktop.
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    color = ui::FromQColor(dialog.selectedColor());
    return true;
}

} // namespace

void SetSquareSize(TForm1& form, int squareSize) {
    Game& g = form.game;
    form.LayOutBoard(g.BoardWidth, g.BoardHeight, squareSize, g.SquaresDistance);
    g.SquareSize = squareSize;
    form.Panel1->update();
}

void SetSquaresDistance(TForm1& form, int squaresDistance) {
    Game& g = form.game;
    form.LayOutBoard(g.BoardWidth, g.BoardHeight, g.SquareSize, squaresDistance);
    g.SquaresDistance = squaresDistance;
    form.Panel1->update();
}

void TForm1::WindowSize1Click() {
    const auto height =
        askPositive(this, "Window Size", "Input New Window Height: ", "Input new window height");
    if (!height)
        return;
    const auto width =
        askPositive(this, "Window Size", "Input New Window Width: ", "Input new window width");
    if (!width)
        return;
    if (!BoardFits(game.BorderWidth, *width, *height, game.SquaresDistance, game.SquareSize)) {
        tell(this, tooLarge);
        return;
    }
    StatusBar1->setText(3, WindowSizeText(*height, *width));
    game.PendingBoardWidth = *width;
    game.PendingBoardHeight = *height;
    New1->trigger();
}

void TForm1::Squaresdistance1Click() {
    const auto gap = askPositive(this, "Squares Distance",
                                 "Input New Squares Distance: ", "Input new squares distance");
    if (!gap)
        return;
    if (!boardsFit(game, *gap, game.SquareSize)) {
        tell(this, tooLarge);
        return;
    }
    SetSquaresDistance(*this, *gap);
}

void TForm1::VermoWidth1Click() {
    const auto size =
        askPositive(this, "Vermo Width", "Input New Vermo Width: ", "Input new vermo width");
    if (!size)
        return;
    if (!boardsFit(game, game.SquaresDistance, *size)) {
        tell(this, tooLarge);
        return;
    }
    SetSquareSize(*this, *size);
}

void TForm1::SpeedLevel1Click() {
    const auto speed = askNumber(this, "Speed Level", "Input New Speed: ",
                                 QStringLiteral("Input new speed from 1 to %1").arg(Game::MaxSpeed),
                                 1, Game::MaxSpeed, outOfRange);
    if (!speed)
        return;
    game.Speed = *speed;
    // Takes effect at once; a stopped clock stays stopped.
    syncInterval();
    StatusBar1->setText(2, SpeedText(game.Speed));
    // Once the query has given the focus back, which a screen reader tells first.
    Announcer->sayOnceActive(SpeedText(game.Speed));
}

// The grid and the vermo are repainted after Cancel too, as they always were.
void TForm1::LinesColor1Click() {
    pickColor(this, game.LinesColor);
    Panel1->refreshColors();
}

void TForm1::FoodColor1Click() {
    if (pickColor(this, game.FoodColor))
        Panel1->refreshColors();
}

void TForm1::VermoColor1Click() {
    pickColor(this, game.VermoColor);
    Panel1->refreshColors();
}

void TForm1::GroundColor1Click() {
    if (pickColor(this, game.GroundColor))
        Panel1->refreshColors();
}

void TForm1::DefaultSettings1Click() {
    game.PendingBoardWidth = 25;
    game.PendingBoardHeight = 25;
    game.BorderWidth = 3;
    game.SquaresDistance = 3;
    game.SquareSize = 14;
    game.FoodColor = clRed;
    if (game.Speed != 900)
        Announcer->sayOnceActive(SpeedText(900));
    game.Speed = 900;
    syncInterval();
    StatusBar1->setText(2, SpeedText(game.Speed));
    StatusBar1->setText(3, WindowSizeText(25, 25));
    game.VermoColor = clHighlightText;
    game.LinesColor = clBlue;
    // Black rather than the system's button-text colour the window starts with.
    game.GroundColor = clBlack;
    Panel1->refreshColors();
    New1->trigger();
}

} // namespace vermo
