#pragma once

// What this process has used so far, as the system counts it, or -1 when it cannot tell: the peak
// of its resident set (what it has held in RAM at most) and the resident set now, in KiB, and
// its processor time, user and system, in milliseconds. One implementation per system, chosen by
// the build: ProcessStatsLinux.cpp and ProcessStatsWin32.cpp.
long PeakResidentKb();
long ResidentKb();
double ProcessorMs();
// The page faults this process has taken so far, soft and hard: pages touched for the first time.
long PageFaults();
// The bytes this process has written so far, to files, pipes and sockets alike.
long long BytesWritten();

// The processor time of another process of this system, such as the X server, in milliseconds,
// or -1 when it cannot tell.
double ProcessorMsOf(long pid);
