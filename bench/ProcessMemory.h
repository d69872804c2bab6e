#pragma once

// The memory of this process as the system counts it, in KiB, or -1 when it cannot tell: the
// peak of its resident set (what it has held in RAM at most) and the resident set now. One
// implementation per system, chosen by the build: ProcessMemoryLinux.cpp and ProcessMemoryWin32.cpp.
long PeakResidentKb();
long ResidentKb();
