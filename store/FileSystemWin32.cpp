// The data files' system calls on Windows.
#include "store/FileSystem.h"

#include "store/Seam.h"

#include <QDir>
#include <QFileInfo>

#include <string>
#include <utility>

#include <windows.h>

namespace vermo::store::fs {

namespace {

// Runs a system call unless the seam fails it first, in which case it fails as the call would.
template <class Call>
bool Run(seam::Step step, Call&& call) {
    if (seam::Enter(step) != 0) {
        ::SetLastError(ERROR_WRITE_FAULT);
        return false;
    }
    return call();
}

// Whole paths, so that every call names the same file as the first whatever the working
// directory; ReplaceFileW takes no relative name.
std::wstring Native(const QString& path) {
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()).toStdWString();
}

// Closes the handle it holds when it goes.
class Handle {
public:
    explicit Handle(HANDLE h = INVALID_HANDLE_VALUE) : h_(h) {}
    ~Handle() { reset(); }
    Handle(Handle&& other) noexcept : h_(std::exchange(other.h_, INVALID_HANDLE_VALUE)) {}
    Handle& operator=(Handle&& other) noexcept {
        reset(std::exchange(other.h_, INVALID_HANDLE_VALUE));
        return *this;
    }

    void reset(HANDLE h = INVALID_HANDLE_VALUE) {
        if (h_ != INVALID_HANDLE_VALUE)
            ::CloseHandle(h_);
        h_ = h;
    }
    HANDLE get() const { return h_; }
    bool valid() const { return h_ != INVALID_HANDLE_VALUE; }

private:
    HANDLE h_;
};

// A reparse point (a symbolic link, a junction, a mount point) is never taken for the file it may
// lead to, and neither is a directory or a device.
Entry EntryOfAttributes(DWORD attributes) {
    constexpr DWORD notAFile =
        FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE;
    return attributes & notAFile ? Entry::Other : Entry::Regular;
}

// What stands at the name itself: the attributes of a reparse point are its own, never those of
// what it points to.
Entry EntryOf(const std::wstring& path, DWORD* attributes = nullptr) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) {
        if (attributes)
            *attributes = data.dwFileAttributes;
        return EntryOfAttributes(data.dwFileAttributes);
    }
    const DWORD error = ::GetLastError();
    // A missing folder on the way means nothing is there either.
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
        return Entry::Missing;
    // Pipes and devices have names that cannot be looked at this way.
    return error == ERROR_INVALID_PARAMETER ? Entry::Other : Entry::Unknown;
}

// Opens what stands at the name itself, never what a reparse point there leads to. A directory
// fails to open, since no backup semantics are asked for.
Handle OpenItself(const std::wstring& path, DWORD access, DWORD share) {
    return Handle(::CreateFileW(path.c_str(), access, share, nullptr, OPEN_EXISTING,
                                FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
}

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Whether an open handle is a regular file on a disk: not a pipe, a console or another device,
// and not a reparse point or a directory.
bool IsRegular(HANDLE h, BY_HANDLE_FILE_INFORMATION& info) {
    return ::GetFileType(h) == FILE_TYPE_DISK && ::GetFileInformationByHandle(h, &info) &&
           EntryOfAttributes(info.dwFileAttributes) == Entry::Regular;
}

// FILETIME counts 100-nanosecond steps from 1601-01-01 UTC.
constexpr qint64 kEpochIn1601Ms = 11644473600000;

// The local calendar day of a file time, by the rules of the time zone in force for that day's
// year where Windows knows them. A time beyond the years a date can carry counts as the last day
// that can be named.
QDate LocalDay(const FILETIME& utc) {
    SYSTEMTIME universal{};
    SYSTEMTIME local{};
    if (!::FileTimeToSystemTime(&utc, &universal))
        return QDate(30827, 12, 31);
    if (!::SystemTimeToTzSpecificLocalTime(nullptr, &universal, &local))
        local = universal;
    return QDate(local.wYear, local.wMonth, local.wDay);
}

bool ToFileTime(const QDateTime& moment, FILETIME& time) {
    const qint64 ms = moment.toMSecsSinceEpoch();
    if (ms < -kEpochIn1601Ms)
        return false;
    const quint64 ticks = quint64(ms + kEpochIn1601Ms) * 10000;
    time.dwLowDateTime = DWORD(ticks);
    time.dwHighDateTime = DWORD(ticks >> 32);
    return true;
}

class Win32Reader final : public Reader {
public:
    Win32Reader(Handle file, const BY_HANDLE_FILE_INFORMATION& info)
        : file_(std::move(file)), day_(LocalDay(info.ftLastWriteTime)),
          size_(qint64(quint64(info.nFileSizeHigh) << 32 | info.nFileSizeLow)) {}

    QDate LastWriteDay() const override { return day_; }
    qint64 Size() const override { return size_; }
    qint64 Read(char* to, qint64 max) override {
        DWORD read = 0;
        const DWORD chunk = DWORD(std::min<qint64>(max, 1 << 30));
        if (!::ReadFile(file_.get(), to, chunk, &read, nullptr))
            return -1;
        return read;
    }

private:
    Handle file_;
    QDate day_;
    qint64 size_;
};

// The new file is made beside the data file under a fresh name. While it is written, its handle
// lets others read it but neither write nor delete it, which is how a start of another instance
// tells it from one that a killed run left.
class Win32Replacement final : public Replacement {
public:
    explicit Win32Replacement(const QString& path) : target_(Native(path)) {
        for (int attempt = 0; attempt < 16 && !file_.valid(); ++attempt) {
            const std::wstring name = Native(ReplacementName(path));
            // CREATE_NEW never opens anything that is already there, a reparse point included.
            Handle file(::CreateFileW(name.c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_READ,
                                      nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
            if (!file.valid()) {
                const DWORD error = ::GetLastError();
                if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)
                    break;
                continue;
            }
            file_ = std::move(file);
            name_ = name;
        }
    }
    ~Win32Replacement() override {
        // Marked for deletion through its own handle, so exactly this file goes, whatever else
        // may have come to stand at its name.
        if (file_.valid() && !name_.empty()) {
            FILE_DISPOSITION_INFO dispose{TRUE};
            ::SetFileInformationByHandle(file_.get(), FileDispositionInfo, &dispose,
                                         sizeof dispose);
        } else if (!name_.empty()) {
            ::DeleteFileW(name_.c_str());
        }
    }

    bool valid() const { return file_.valid(); }

    bool Write(const char* bytes, qint64 size) override {
        qint64 done = 0;
        while (done < size) {
            DWORD written = 0;
            const DWORD chunk = DWORD(std::min<qint64>(size - done, 1 << 30));
            if (!::WriteFile(file_.get(), bytes + done, chunk, &written, nullptr) || written == 0)
                return false;
            done += written;
        }
        return true;
    }

    bool Publish(const QDateTime& moment, Entry before) override {
        // The data reach the disk before the name does, so a power cut cannot leave a named
        // empty file.
        FILETIME time{};
        if (!ToFileTime(moment, time) ||
            !Run(seam::Step::SetLastWrite,
                 [&] { return ::SetFileTime(file_.get(), nullptr, nullptr, &time) != 0; }) ||
            !Run(seam::Step::FlushFile, [&] { return ::FlushFileBuffers(file_.get()) != 0; }))
            return false;
        // Replacing takes the file by its name, which no handle without leave to delete may hold.
        file_.reset();

        // Checked once more right before the one step that puts it in place: only nothing, or a
        // regular file that may be written, is ever replaced. Windows has no way to swap two
        // names at once, so a moment stays between this look and the replace.
        DWORD attributes = 0;
        const Entry now = EntryOf(target_, &attributes);
        if (now != before || (now == Entry::Regular && (attributes & FILE_ATTRIBUTE_READONLY)))
            return false;
        bool placed = false;
        if (before == Entry::Missing) {
            // No MOVEFILE_REPLACE_EXISTING: whatever came in meanwhile stays.
            placed = Run(seam::Step::Publish, [&] {
                return ::MoveFileExW(name_.c_str(), target_.c_str(), MOVEFILE_WRITE_THROUGH) != 0;
            });
        } else {
            // ReplaceFileW gives the new file the old one's access rights, attributes and
            // creation time, as a file the player edited in place would keep them.
            placed = Run(seam::Step::Publish, [&] {
                return ::ReplaceFileW(target_.c_str(), name_.c_str(), nullptr,
                                      REPLACEFILE_IGNORE_MERGE_ERRORS |
                                          REPLACEFILE_IGNORE_ACL_ERRORS,
                                      nullptr, nullptr) != 0;
            });
        }
        if (!placed)
            return false;
        name_.clear();
        // ReplaceFileW has no write-through; the folder is flushed so that a power cut cannot
        // bring the old file back. A file system that cannot flush a folder keeps its renames
        // some other way.
        const QString folder = QFileInfo(QString::fromStdWString(target_)).absolutePath();
        const Handle dir(::CreateFileW(Native(folder).c_str(), GENERIC_READ | GENERIC_WRITE,
                                       kShareAll, nullptr, OPEN_EXISTING,
                                       FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        if (dir.valid())
            Run(seam::Step::FlushFolder, [&] { return ::FlushFileBuffers(dir.get()) != 0; });
        return true;
    }

private:
    std::wstring target_;
    std::wstring name_; // empty once the file is the data file
    Handle file_;
};

} // namespace

Look LookAt(const QString& path) {
    const std::wstring native = Native(path);
    DWORD attributes = 0;
    Look look{EntryOf(native, &attributes)};
    if (look.entry != Entry::Regular)
        return look;
    // The read-only attribute is the player's word that the file stays as it is, which an
    // administrator's game honours too. Otherwise the file may be replaced when it can be opened
    // for writing: the access rights allow it.
    const Handle probe = OpenItself(native, FILE_WRITE_DATA, kShareAll);
    BY_HANDLE_FILE_INFORMATION info{};
    look.writable = !(attributes & FILE_ATTRIBUTE_READONLY) && probe.valid() &&
                    IsRegular(probe.get(), info);
    return look;
}

std::unique_ptr<Reader> Reader::Open(const QString& path) {
    const std::wstring source = Native(path);
    for (int look = 0; look < kLooksBeforeOpen; ++look) {
        // Nothing but a regular file is opened to read: the look opens with no access at all,
        // which does nothing to a device or a pipe, and never a directory.
        BY_HANDLE_FILE_INFORMATION looked{};
        if (EntryOf(source) != Entry::Regular ||
            !IsRegular(OpenItself(source, FILE_READ_ATTRIBUTES, kShareAll).get(), looked))
            return nullptr;
        // The checks that count are on what was opened: no reparse point is followed, and it is
        // still the file that was looked at.
        Handle file;
        if (!Run(seam::Step::OpenToRead, [&] {
                file = OpenItself(source, GENERIC_READ, kShareAll);
                return file.valid();
            })) {
            const DWORD error = ::GetLastError();
            if (error == ERROR_FILE_NOT_FOUND)
                continue; // gone since the look; the next look tells what stands there now
            return nullptr;
        }
        BY_HANDLE_FILE_INFORMATION opened{};
        if (!IsRegular(file.get(), opened))
            return nullptr;
        if (opened.dwVolumeSerialNumber == looked.dwVolumeSerialNumber &&
            opened.nFileIndexHigh == looked.nFileIndexHigh &&
            opened.nFileIndexLow == looked.nFileIndexLow)
            return std::make_unique<Win32Reader>(std::move(file), opened);
        // Another regular file was put in place between the look and the open, as a save of
        // another instance does: look again.
    }
    return nullptr;
}

std::unique_ptr<Replacement> Replacement::Create(const QString& path) {
    auto file = std::make_unique<Win32Replacement>(path);
    if (!file->valid())
        return nullptr;
    return file;
}

bool RemoveIfAbandoned(const QString& path) {
    // Opened with no sharing at all, which fails as long as a running replacement holds it; once
    // open, nobody else can open it, so it is the file that is checked and removed.
    const Handle file = OpenItself(Native(path), DELETE | FILE_READ_ATTRIBUTES, 0);
    BY_HANDLE_FILE_INFORMATION info{};
    if (!file.valid() || !IsRegular(file.get(), info))
        return false;
    FILE_DISPOSITION_INFO dispose{TRUE};
    return ::SetFileInformationByHandle(file.get(), FileDispositionInfo, &dispose,
                                        sizeof dispose) != 0;
}

QByteArray UserShortDate(QDate date) {
    if (date.year() < 1601 || date.year() > 30827)
        return {};
    SYSTEMTIME day{};
    day.wYear = WORD(date.year());
    day.wMonth = WORD(date.month());
    day.wDay = WORD(date.day());
    day.wDayOfWeek = WORD(date.dayOfWeek() % 7);
    wchar_t text[128];
    const int n = ::GetDateFormatEx(LOCALE_NAME_USER_DEFAULT, DATE_SHORTDATE, &day, nullptr, text,
                                    int(std::size(text)), nullptr);
    if (n <= 1)
        return {};
    return QString::fromWCharArray(text, n - 1).toUtf8();
}

void IgnoreFileSizeSignal() {
    // Windows ends no process for the size of a file.
}

} // namespace vermo::store::fs
