#include "ui/FrameRequest.h"

namespace vermo::ui {

// Where windows are framed by the system itself, their frame is known once they exist.
bool RequestFrameMargins(QWindow*, std::function<void(QMargins)>) {
    return false;
}

} // namespace vermo::ui
