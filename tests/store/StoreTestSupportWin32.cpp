// Odd entries under a data file's name and file size limits, on Windows: a directory is all a
// program can put there without a privilege, and no file size limit exists.
#include "StoreTestSupport.h"

#include <windows.h>

namespace vermo::store::support {

bool CanPlace(NotAFile what) {
    return what == NotAFile::Missing || what == NotAFile::Directory;
}

bool Place(NotAFile what, const QString& path) {
    switch (what) {
    case NotAFile::Missing:
        return !QFileInfo::exists(path);
    case NotAFile::Directory:
        return QDir().mkdir(path);
    default:
        return false;
    }
}

QString DescribeEntry(const QString& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!::GetFileAttributesExW(QDir::toNativeSeparators(path).toStdWString().c_str(),
                                GetFileExInfoStandard, &data))
        return QStringLiteral("vanished");
    // The attributes tell a directory, a reparse point and the read-only mark apart.
    QString line = QStringLiteral("attributes %1").arg(data.dwFileAttributes, 0, 16);
    constexpr DWORD notAFile = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;
    if (!(data.dwFileAttributes & notAFile)) {
        const quint64 time = quint64(data.ftLastWriteTime.dwHighDateTime) << 32 |
                             data.ftLastWriteTime.dwLowDateTime;
        line += QStringLiteral(" %1 ").arg(time) + QString::fromLatin1(ReadBytes(path).toHex());
    }
    return line;
}

bool FileSizeLimitsExist() {
    return false;
}

struct FileSizeLimit::Saved {};

FileSizeLimit::FileSizeLimit(qint64) {}

FileSizeLimit::~FileSizeLimit() = default;

} // namespace vermo::store::support
