#include "ui/FrameRequest.h"

namespace vermo::ui {

// Where windows are framed by the system itself, their frame is known once they exist.
std::optional<QMargins> AskFrameMargins(QWindow*) {
    return std::nullopt;
}

} // namespace vermo::ui
