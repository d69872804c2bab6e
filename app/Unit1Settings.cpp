#include "app/Unit1.h"

namespace vermo {

// To be built with the settings commands.
void TForm1::WindowSize1Click() {}
void TForm1::Squaresdistance1Click() {}
void TForm1::VermoWidth1Click() {}
void TForm1::SpeedLevel1Click() {}
void TForm1::LinesColor1Click() {}
void TForm1::FoodColor1Click() {}
void TForm1::VermoColor1Click() {}
void TForm1::GroundColor1Click() {}
void TForm1::DefaultSettings1Click() {}

} // namespace vermo
