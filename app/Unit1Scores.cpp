#include "app/Unit1.h"

namespace vermo {

// To be built with the high-score table.
void TForm1::HighScores1Click() {}
void TForm1::LoadScoreTable() {}
void TForm1::SaveScoreTable() {}

} // namespace vermo
