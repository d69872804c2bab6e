#pragma once

#include <QDir>
#include <QTemporaryDir>

#include <memory>

// The folder the file targets write in, made once a run. A memory file system, where one is at
// hand, keeps the runs fast.
inline QTemporaryDir& Folder() {
    static const auto dir = std::make_unique<QTemporaryDir>(
        QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm/vermo-fuzz-XXXXXX")
                                                  : QDir::tempPath() + "/vermo-fuzz-XXXXXX");
    return *dir;
}
