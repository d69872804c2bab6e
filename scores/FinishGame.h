#pragma once

#include <QString>

class QWidget;

namespace vermo {

class Game;
class TForm4;

// What a finished game ends with: the score is reported, and outside the demonstration a score
// good enough for the table goes in at its rank under a name the player types, and the table is
// shown over the main window. Runs inside the tick with the clock stopped; the game is only read.
void FinishGame(const Game& game, TForm4& Form4, QWidget* Form1);

// The four prompts of the name query, by rank 1 to 10.
const char* NamePrompt(int rank);

// What assistive technology is told once the table shows the new score, at `rank` 1 to 10.
QString PlaceNote(int rank);

// Whether a typed name can be stored: not empty, not a single space (the table once looked rows up
// by that name), and with no "=" or line break, which would split its line in the wrong place.
bool IsPossibleName(const QString& name);

} // namespace vermo
