#include "app/UserDataPosix.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vermo {

namespace {

// Without its trailing slashes, unless it is the root.
std::string trimmed(std::string path) {
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// Whether the folder, or the folder a link there leads to, is the player's own: owned by them and
// theirs to write in. Root may write anywhere, but another user's folder is still not root's.
bool isPlayersOwn(const QString& folder) {
    const QByteArray native = QFile::encodeName(folder);
    struct stat st {};
    return ::stat(native.constData(), &st) == 0 && S_ISDIR(st.st_mode) &&
           st.st_uid == ::geteuid() &&
           ::faccessat(AT_FDCWD, native.constData(), W_OK | X_OK, AT_EACCESS) == 0;
}

bool isWithin(const std::string& path, const std::string& folder) {
    return path == folder ||
           (path.starts_with(folder) && (folder == "/" || path[folder.size()] == '/'));
}

} // namespace

UserData UserDataFolder(const char* xdgDataHome, const char* home) {
    // The folder comes from an absolute path or not at all: a relative one would follow
    // whatever directory the game happened to be started in.
    const bool homeGiven = home && home[0] == '/';
    const std::string homeFolder = homeGiven ? trimmed(home) : std::string();
    if (xdgDataHome && xdgDataHome[0] == '/') {
        const std::string base = trimmed(xdgDataHome);
        std::string anchor = base.substr(0, std::max<std::size_t>(base.rfind('/'), 1));
        if (homeGiven && isWithin(base, homeFolder))
            anchor = homeFolder;
        return {base == "/" ? "/vermo" : base + "/vermo", anchor};
    }
    if (homeGiven)
        return {(homeFolder == "/" ? "" : homeFolder) + "/.local/share/vermo", homeFolder};
    return {};
}

bool EnterUserDataFolder() {
    const UserData data = UserDataFolder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    if (data.folder.empty())
        return false;
    const QString anchor = QFile::decodeName(QByteArray::fromStdString(data.anchor));
    const QString folder = QFile::decodeName(QByteArray::fromStdString(data.folder));
    if (!QFileInfo(anchor).isDir())
        return false;
    // Folder by folder below the anchor, so a fresh account without ~/.local gets its folders
    // too. One that cannot be made shows in the last step.
    const QFileDevice::Permissions ownerOnly =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    for (qsizetype slash = folder.indexOf(QLatin1Char('/'), anchor.size() + 1); slash != -1;
         slash = folder.indexOf(QLatin1Char('/'), slash + 1))
        QDir().mkdir(folder.left(slash), ownerOnly);
    QDir().mkdir(folder, ownerOnly);
    // A folder the player cannot write, or another user's, is no better than none: every save
    // would fail there, or land in someone else's folder.
    return isPlayersOwn(folder) && QDir::setCurrent(folder);
}

std::string UserDataUsage() {
    return "  --user-data    keep the data files in $XDG_DATA_HOME/vermo (by default\n"
           "                 ~/.local/share/vermo) instead of the current directory\n";
}

} // namespace vermo
