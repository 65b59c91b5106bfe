#pragma once

#include <QByteArray>
#include <QFile>

#ifdef _WIN32
#include <windows.h>
#include <psapi.h>
#else
#include <malloc.h>
#endif

// This process's memory as the system counts it, in KiB: resident pages (the
// working set on Windows) and their peak.
namespace ProcessMemory {

#ifdef _WIN32
inline PROCESS_MEMORY_COUNTERS counters()
{
    PROCESS_MEMORY_COUNTERS c{};
    c.cb = sizeof c;
    GetProcessMemoryInfo(GetCurrentProcess(), &c, sizeof c);
    return c;
}

inline long residentKiB() { return long(counters().WorkingSetSize / 1024); }
inline long peakResidentKiB() { return long(counters().PeakWorkingSetSize / 1024); }

// Windows keeps the peak for the process's life; trimming the working set
// at least makes the present figure count only pages in use. A peak read
// after this is an upper bound of what came next.
inline void resetPeak() { SetProcessWorkingSetSize(GetCurrentProcess(), SIZE_T(-1), SIZE_T(-1)); }
#else
inline long statusField(const char *name)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray key = QByteArray(name) + ':';
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').first().toLong();
    }
    return 0;
}

inline long residentKiB() { return statusField("VmRSS"); }
inline long peakResidentKiB() { return statusField("VmHWM"); }

// Starts a new peak: VmHWM drops to the present resident size. Heap the
// allocator still holds from earlier work goes back first, so the new peak
// measures what comes next rather than hiding in memory already resident.
inline void resetPeak()
{
    ::malloc_trim(0);
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}
#endif

} // namespace ProcessMemory
