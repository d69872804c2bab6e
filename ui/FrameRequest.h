#pragma once

#include <QMargins>
#include <functional>

class QWindow;

namespace vermo::ui {

// Asks the window manager for the frame it will draw around `window` (created, not shown) before
// the window is mapped, and returns at once: `answered` gets the frame, in the window's own
// pixels, on the GUI thread when the answer comes, and never once the window is gone. False, and
// `answered` never called, where the system cannot tell before the window is shown: no window
// manager that answers such a question, or none at all.
bool RequestFrameMargins(QWindow* window, std::function<void(QMargins)> answered);

} // namespace vermo::ui
