// Odd entries under a data file's name and file size limits, by POSIX means.
#include "StoreTestSupport.h"

#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

namespace vermo::store::support {

bool CanPlace(NotAFile) {
    return true;
}

bool Place(NotAFile what, const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    const QString elsewhere = Elsewhere(path);
    // The folder is made before the link, but the target itself need not exist, since symlink only
    // stores its name; the dangling case relies on this.
    const auto linkTo = [&](const QString& target) {
        return QDir().mkpath(elsewhere) &&
               symlink(QFile::encodeName(target).constData(), native.constData()) == 0;
    };
    switch (what) {
    case NotAFile::Missing:
        return !QFileInfo::exists(path);
    case NotAFile::Directory:
        return QDir().mkdir(path);
    case NotAFile::Fifo:
        return mkfifo(native.constData(), 0600) == 0;
    case NotAFile::LinkToFile: {
        const QString own = elsewhere + QStringLiteral("/own-file");
        return QDir().mkpath(elsewhere) && WriteBytes(own, "a file of the player's own\n") &&
               linkTo(own);
    }
    case NotAFile::DanglingLink:
        return linkTo(elsewhere + QStringLiteral("/not-yet"));
    case NotAFile::LinkToDirectory:
        return linkTo(elsewhere);
    case NotAFile::Socket: {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The path must leave room for its closing zero, so one that exactly fills sun_path is
        // refused too.
        if (size_t(native.size()) >= sizeof address.sun_path)
            return false;
        std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        const bool bound =
            fd >= 0 && bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
        // Closing the descriptor leaves the socket's entry in the folder, which is all the caller
        // needs.
        if (fd >= 0)
            close(fd);
        return bound;
    }
    case NotAFile::Device: // the null device's numbers
        return mknod(native.constData(), S_IFCHR | 0600, makedev(1, 3)) == 0;
    }
    return false;
}

QString DescribeEntry(const QString& path) {
    struct stat st {};
    // lstat describes a link itself, so a dangling one is still listed with its target.
    if (lstat(QFile::encodeName(path).constData(), &st) != 0)
        return QStringLiteral("vanished");
    // The octal mode holds the entry's type as well as its permissions: a regular file with 0644
    // gives "mode 100644".
    QString line = QStringLiteral("mode %1").arg(st.st_mode, 0, 8);
    if (S_ISLNK(st.st_mode))
        line += QStringLiteral(" -> ") + QFile::symLinkTarget(path);
    // Only a regular file is opened, as opening a pipe to read could wait for a writer forever.
    if (S_ISREG(st.st_mode))
        line += QStringLiteral(" %1.%2 ").arg(st.st_mtim.tv_sec).arg(st.st_mtim.tv_nsec) +
                QString::fromLatin1(ReadBytes(path).toHex());
    return line;
}

bool FileSizeLimitsExist() {
    return true;
}

struct FileSizeLimit::Saved {
    rlimit old{};
    void (*oldHandler)(int) = SIG_ERR;
};

FileSizeLimit::FileSizeLimit(qint64 bytes) : saved_(std::make_unique<Saved>()) {
    if (getrlimit(RLIMIT_FSIZE, &saved_->old) != 0)
        return;
    // SIGXFSZ would end the process by default; ignored, it lets the write fail with an error
    // instead. This comes before the limit is set.
    saved_->oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved_->old;
    // Only the soft limit is lowered, so the destructor can raise it again without a privilege.
    limited.rlim_cur = rlim_t(bytes);
    active_ = setrlimit(RLIMIT_FSIZE, &limited) == 0;
}

FileSizeLimit::~FileSizeLimit() {
    if (saved_->oldHandler == SIG_ERR)
        return;
    // The limit goes back first, so no write can meet it once the old handler is in force.
    setrlimit(RLIMIT_FSIZE, &saved_->old);
    std::signal(SIGXFSZ, saved_->oldHandler);
}

} // namespace vermo::store::support
