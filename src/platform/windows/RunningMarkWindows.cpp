#include "RunningMark.h"

#include <windows.h>

namespace {

// The installer opens these names (packaging/windows/frostwick.nsi).
constexpr wchar_t GlobalName[] = L"Global\\Frostwick.Running";
constexpr wchar_t SessionName[] = L"Local\\Frostwick.Running";

} // namespace

RunningMark::RunningMark()
{
    // Not owned: every copy holds a handle, and the name lasts until the
    // last copy ends, however it ends.
    handle = CreateMutexW(nullptr, FALSE, GlobalName);
    if (!handle)
        handle = CreateMutexW(nullptr, FALSE, SessionName);
}

RunningMark::~RunningMark()
{
    if (handle)
        CloseHandle(handle);
}
