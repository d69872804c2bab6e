#pragma once

#include <string>

namespace vermo {

// The name the desktop entry, the metainfo and the icon share.
inline constexpr const char* AppId = "io.github.vermo.Vermo";

// The option the desktop entry starts the game with.
inline constexpr const char* UserDataOption = "--user-data";

// True when one of the arguments is the user-data option.
bool WantsUserData(int argc, char** argv);

// The per-user data folder: "$XDG_DATA_HOME/vermo" when that variable holds an absolute path,
// otherwise "$HOME/.local/share/vermo"; empty when neither gives an absolute path. Either
// argument may be null.
std::string UserDataFolder(const char* xdgDataHome, const char* home);

// Makes the per-user data folder, with any missing parents, readable by the owner only, and
// makes it the working directory. Returns false, and stays where it is, when either fails.
bool EnterUserDataFolder();

// Drops the two notes Qt's windowless platforms print for every fixed-size or raised window;
// anything else goes on to Qt's own output. Call before the application object exists.
void QuietenPlatformNotes();

} // namespace vermo
