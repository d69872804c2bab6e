#pragma once

// The per-user data folder on Linux and other systems of the XDG base directory rules.

#include "app/UserData.h"

#include <string>

namespace vermo {

// The per-user data folder, and the folder it hangs from, which must exist already: the game
// makes the folders between them, never the anchor itself. With XDG_DATA_HOME absolute the folder
// is "$XDG_DATA_HOME/vermo", anchored at the home folder when it lies inside it, at its own parent
// otherwise; else "$HOME/.local/share/vermo", anchored at the home folder. Both are empty when
// neither variable gives an absolute path. Either argument may be null.
struct UserData {
    std::string folder;
    std::string anchor;
};
UserData UserDataFolder(const char* xdgDataHome, const char* home);

} // namespace vermo
