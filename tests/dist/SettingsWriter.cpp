// Writes the settings file as the game writes it, scrambled, for the checks that start the real
// game on a board of their choosing.
//   settings_writer FILE COLUMNS ROWS SPEED
#include "store/SettingsFile.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fputs("usage: settings_writer FILE COLUMNS ROWS SPEED\n", stderr);
        return 2;
    }
    vermo::store::SettingsRecord r;
    r.BoardWidth = std::atoi(argv[2]);
    r.BoardHeight = std::atoi(argv[3]);
    r.Speed = std::atoi(argv[4]);
    return vermo::store::SaveSettingsFile(QString::fromLocal8Bit(argv[1]), r) ? 0 : 1;
}
