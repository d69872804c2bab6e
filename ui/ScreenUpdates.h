#pragma once

namespace vermo::ui {

// Chooses how the windows' pictures reach the screen, where the system offers a choice. Call
// before the application object exists.
void PrepareScreenUpdates();

} // namespace vermo::ui
