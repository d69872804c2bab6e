#pragma once

#include <QMargins>
#include <optional>

class QWindow;

namespace vermo::ui {

// The frame the window manager will draw around `window` (created, not shown), asked of it before
// the window is mapped, in the window's own pixels. Nothing where the system cannot tell before
// the window is shown: no window manager that answers such a question, or none at all.
std::optional<QMargins> AskFrameMargins(QWindow* window);

} // namespace vermo::ui
