#pragma once

#include <QStringList>

// The two lists the save-crash child writes in turn. They differ in every
// entry and in length, so any mix or truncation of the two is told apart
// from either whole list.
namespace SaveCrashLists {

inline QStringList make(int count, bool second)
{
    QStringList entries;
    entries.reserve(count);
    for (int i = 0; i < count; ++i)
        entries.append(second ? QStringLiteral("Second list school number %1").arg(i)
                              : QStringLiteral("First list %1").arg(i));
    return entries;
}

} // namespace SaveCrashLists
