/*
 * Queries Windows afresh for this process's memory counters on each call.
 */
#include "ProcessMemory.h"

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
    // Divided before the cast, as long has 32 bits here: 3 GiB fits as 3145728 KiB, not as bytes.
    return counters(c) ? long(c.PeakWorkingSetSize / 1024) : -1;
}

long ResidentKb() {
    PROCESS_MEMORY_COUNTERS c{};
    return counters(c) ? long(c.WorkingSetSize / 1024) : -1;
}
