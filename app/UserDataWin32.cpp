#include "app/UserData.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace vermo {

bool EnterUserDataFolder() {
    // Qt names the application data folder after the application, which would otherwise be the
    // program file's name: "%APPDATA%\Vermo". The profile's own rights keep it the user's.
    QCoreApplication::setApplicationName(QStringLiteral("Vermo"));
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (folder.isEmpty())
        return false;
    QDir().mkpath(folder);
    return QFileInfo(folder).isDir() && QDir::setCurrent(folder);
}

std::string UserDataUsage() {
    return "  --user-data    keep the data files in %APPDATA%\\Vermo instead of the\n"
           "                 current directory\n";
}

} // namespace vermo
