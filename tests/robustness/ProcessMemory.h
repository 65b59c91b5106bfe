#pragma once

#include <QByteArray>
#include <QFile>

#include <malloc.h>

// This process's memory as the kernel counts it, in KiB.
namespace ProcessMemory {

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

} // namespace ProcessMemory
