#pragma once

#include "app/Unit1.h"
#include "scores/Unit4.h"
#include "windows/Unit2.h"
#include "windows/Unit3.h"

namespace vermo {

// The four windows as the entry point builds them: the main window first, then About, High
// Scores and Help. The secondary windows belong to the main window, so closing it ends the run.
struct GameWindows {
    TForm1 Form1;
    TForm2 Form2{&Form1};
    TForm4 Form4{&Form1};
    TForm3 Form3{&Form1};

    GameWindows() { Form1.attach(&Form2, &Form3, &Form4); }
};

} // namespace vermo
