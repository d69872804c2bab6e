#pragma once

namespace vermo {

class Game;

// The demonstration's serpentine course. It looks only at the head's cell and the direction,
// never at the food or the body.

// Puts a game that has just been placed on the course: sets Direction, DemoTurnUp, DemoLowRow.
void DemoStart(Game& game);
// Chooses the direction for the next move, from the cell the previous move reached.
void DemoStep(Game& game);

} // namespace vermo
