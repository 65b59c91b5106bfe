// Opens files as a scanner, the search indexer or a shell glancing at new
// files does: for reading, without allowing their rename or removal.
//
//   windows_share_holder FILE MS
//     holds FILE for MS milliseconds; prints "held" once it has it.
//   windows_share_holder --new FOLDER PREFIX MS SECONDS
//     for SECONDS, opens every file of FOLDER whose name starts with PREFIX
//     the moment it appears, holding each for MS milliseconds; prints
//     "held NAME" or "refused NAME" for each, and "watching" at the start.
#include <windows.h>

#include <cstdio>
#include <set>
#include <string>

namespace {

HANDLE glance(const std::wstring &path)
{
    return CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

int holdOne(const std::wstring &path, DWORD ms)
{
    const HANDLE h = glance(path);
    if (h == INVALID_HANDLE_VALUE) {
        std::printf("refused %lu\n", GetLastError());
        return 2;
    }
    std::printf("held\n");
    std::fflush(stdout);
    Sleep(ms);
    CloseHandle(h);
    return 0;
}

int watch(const std::wstring &folder, const std::wstring &prefix, DWORD ms, DWORD seconds)
{
    std::printf("watching\n");
    std::fflush(stdout);
    std::set<std::wstring> seen;
    const ULONGLONG end = GetTickCount64() + seconds * 1000ull;
    const std::wstring pattern = folder + L"\\" + prefix + L"*";
    while (GetTickCount64() < end) {
        WIN32_FIND_DATAW found;
        const HANDLE search = FindFirstFileW(pattern.c_str(), &found);
        if (search == INVALID_HANDLE_VALUE)
            continue;
        do {
            const std::wstring name = found.cFileName;
            // The pattern's ".*" also matches the name without a suffix.
            if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0 || !seen.insert(name).second)
                continue;
            const HANDLE h = glance(folder + L"\\" + name);
            std::printf("%s %ls\n", h == INVALID_HANDLE_VALUE ? "refused" : "held", name.c_str());
            std::fflush(stdout);
            if (h != INVALID_HANDLE_VALUE) {
                Sleep(ms);
                CloseHandle(h);
            }
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    return 0;
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    if (argc == 3)
        return holdOne(argv[1], DWORD(_wtoi(argv[2])));
    if (argc == 6 && std::wstring(argv[1]) == L"--new")
        return watch(argv[2], argv[3], DWORD(_wtoi(argv[4])), DWORD(_wtoi(argv[5])));
    std::fprintf(stderr, "usage: windows_share_holder FILE MS | --new FOLDER PREFIX MS SECONDS\n");
    return 64;
}
