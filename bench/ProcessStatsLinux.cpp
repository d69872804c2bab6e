#include "ProcessStats.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <sys/resource.h>
#include <unistd.h>

namespace {

// A field of /proc/self/status in kB.
long statusKb(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').value(0).toLong();
    return -1;
}

} // namespace

long PeakResidentKb() {
    return statusKb("VmHWM:");
}

long ResidentKb() {
    return statusKb("VmRSS:");
}

double ProcessorMs() {
    rusage u{};
    if (getrusage(RUSAGE_SELF, &u) != 0)
        return -1;
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 +
           (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

long PageFaults() {
    rusage u{};
    if (getrusage(RUSAGE_SELF, &u) != 0)
        return -1;
    return u.ru_minflt + u.ru_majflt;
}

long long BytesWritten() {
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : io.readAll().split('\n'))
        if (line.startsWith("wchar:"))
            return line.mid(6).trimmed().toLongLong();
    return -1;
}

double ProcessorMsOf(long pid) {
    if (pid <= 0)
        return -1;
    // The scheduler's own count, in nanoseconds, for each thread: the ticks of /proc/PID/stat
    // are 10 ms, as much as an X server spends on a few seconds of the game.
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    double ns = 0;
    bool counted = false;
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile schedstat(tasks.filePath(task + QStringLiteral("/schedstat")));
        if (!schedstat.open(QIODevice::ReadOnly))
            continue;
        ns += schedstat.readAll().split(' ').value(0).toDouble();
        counted = true;
    }
    if (counted)
        return ns / 1e6;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    // Fields after the command name, which is in parentheses and may hold blanks.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    return double(fields[11].toLongLong() + fields[12].toLongLong()) * 1e3 /
           double(sysconf(_SC_CLK_TCK));
}
