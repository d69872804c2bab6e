#pragma once

class QWidget;

namespace vermo::ui {

// Places `window` over the middle of `mainWindow` by their outer bounds, the halves truncated
// toward zero and never clamped to the screen, then shows it without modality, raises and
// activates it; once its frame is known (see WhenFramed), so the game goes on meanwhile.
void ShowCentred(QWidget* window, QWidget* mainWindow);

} // namespace vermo::ui
