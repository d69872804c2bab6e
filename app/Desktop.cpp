#include "app/Desktop.h"

#include <QString>
#include <QtGlobal>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace vermo {

bool WantsUserData(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], UserDataOption) == 0)
            return true;
    return false;
}

std::string UserDataFolder(const char* xdgDataHome, const char* home) {
    // The folder comes from an absolute path or not at all: a relative one would follow
    // whatever directory the game happened to be started in.
    if (xdgDataHome && xdgDataHome[0] == '/')
        return std::string(xdgDataHome) + "/vermo";
    if (home && home[0] == '/')
        return std::string(home) + "/.local/share/vermo";
    return {};
}

bool EnterUserDataFolder() {
    const std::string folder = UserDataFolder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    if (folder.empty())
        return false;
    // Parent by parent, so a fresh account without ~/.local gets its folders too. A parent that
    // cannot be made shows in the last step.
    for (std::size_t slash = folder.find('/', 1); slash != std::string::npos;
         slash = folder.find('/', slash + 1))
        ::mkdir(folder.substr(0, slash).c_str(), 0700);
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    return ::chdir(folder.c_str()) == 0;
}

namespace {

QtMessageHandler qtOutput = nullptr;

void dropPlatformNotes(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    // The offscreen and minimal platforms have no window manager to hold a window's size or
    // stacking; the layout keeps the size all the same, and there is nothing to stack above.
    if (message == QLatin1String("This plugin does not support propagateSizeHints()") ||
        message == QLatin1String("This plugin does not support raise()"))
        return;
    qtOutput(type, context, message);
}

} // namespace

void QuietenPlatformNotes() {
    qtOutput = qInstallMessageHandler(dropPlatformNotes);
}

} // namespace vermo
