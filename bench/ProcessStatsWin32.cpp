#include "ProcessStats.h"

#include <QtGlobal>

#include <windows.h>
#include <psapi.h>

namespace {

// The working set is Windows' resident set.
bool counters(PROCESS_MEMORY_COUNTERS& c) {
    return ::GetProcessMemoryInfo(::GetCurrentProcess(), &c, sizeof c) != 0;
}

} // namespace

long PeakResidentKb() {
    PROCESS_MEMORY_COUNTERS c{};
    return counters(c) ? long(c.PeakWorkingSetSize / 1024) : -1;
}

long ResidentKb() {
    PROCESS_MEMORY_COUNTERS c{};
    return counters(c) ? long(c.WorkingSetSize / 1024) : -1;
}

double ProcessorMs() {
    FILETIME created{}, exited{}, kernel{}, user{};
    if (!::GetProcessTimes(::GetCurrentProcess(), &created, &exited, &kernel, &user))
        return -1;
    // 100-nanosecond steps.
    const auto ms = [](const FILETIME& t) {
        return double(quint64(t.dwHighDateTime) << 32 | t.dwLowDateTime) / 1e4;
    };
    return ms(kernel) + ms(user);
}

long PageFaults() {
    PROCESS_MEMORY_COUNTERS c{};
    return counters(c) ? long(c.PageFaultCount) : -1;
}

long long BytesWritten() {
    IO_COUNTERS c{};
    return ::GetProcessIoCounters(::GetCurrentProcess(), &c) ? (long long)c.WriteTransferCount : -1;
}

// The only other process the benches ask about is the X server, which is no Windows process.
double ProcessorMsOf(long) {
    return -1;
}
