#pragma once

namespace vermo {

class TForm1;

// What the square-size and gap commands do once their value has passed the checks: the window
// lays itself out anew and the board repaints from the game's cells, so the squares keep their
// cells whatever the length of the vermo.
void SetSquareSize(TForm1& form, int squareSize);
void SetSquaresDistance(TForm1& form, int squaresDistance);

} // namespace vermo
