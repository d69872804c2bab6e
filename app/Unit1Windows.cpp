#include "app/Unit1.h"

namespace vermo {

// To be built with the About and Help windows.
void TForm1::Help2Click() {}
void TForm1::About1Click() {}

} // namespace vermo
