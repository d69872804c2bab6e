#pragma once

#include <string>

namespace vermo {

// The per-user folder that a start from the menu (--user-data) keeps the data files in, so they
// never land wherever the desktop runs programs. One implementation per system, chosen by the
// build: UserDataPosix.cpp ("$XDG_DATA_HOME/vermo", else "~/.local/share/vermo"; the folders below
// the home folder are made readable by the owner only, the home folder itself never) and
// UserDataWin32.cpp (the user's roaming application data folder, "%APPDATA%\Vermo").
// Makes the folder where it is missing and makes it the working directory. Returns false, and
// stays where it is, when that cannot be done, or when the folder is not the player's own to
// write in (on Linux: owned by another user, or not writable by the player; a link to the
// player's own folder is fine).
bool EnterUserDataFolder();

// The usage's lines for --user-data, which name that folder as the system's users know it.
std::string UserDataUsage();

} // namespace vermo
