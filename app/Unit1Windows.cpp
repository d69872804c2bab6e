/*
 * Shows the Help and About windows through the shared centring helper.
 */
#include "app/Unit1.h"
#include "ui/Centring.h"
#include "windows/Unit2.h"
#include "windows/Unit3.h"

namespace vermo {

void TForm1::Help2Click() {
    // Form3 starts null, because the secondary windows are created after this one.
    if (Form3)
        ui::ShowCentred(Form3, this);
}

void TForm1::About1Click() {
    if (Form2)
        ui::ShowCentred(Form2, this);
}

} // namespace vermo
