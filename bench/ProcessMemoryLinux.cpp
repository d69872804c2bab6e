/*
 * Takes both figures from the kernel's text status of this process, read afresh on each call.
 */
#include "ProcessMemory.h"

#include <QByteArray>
#include <QFile>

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
