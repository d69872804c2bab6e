#include "ui/ScreenUpdates.h"

namespace vermo::ui {

// The system has one way of its own.
void PrepareScreenUpdates() {}

} // namespace vermo::ui
