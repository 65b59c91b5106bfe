#include "FileReplacement.h"

#include <QDir>
#include <QRandomGenerator>

#include <string>
#include <thread>

#include <windows.h>

namespace {

// Closes the new file when the replacement ends, however it ends.
class Handle {
public:
    explicit Handle(HANDLE h) : h(h) {}
    ~Handle()
    {
        if (valid())
            CloseHandle(h);
    }
    Handle(const Handle &) = delete;
    Handle &operator=(const Handle &) = delete;
    bool valid() const { return h != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return h; }

private:
    HANDLE h;
};

std::wstring wide(const QString &path) { return QDir::toNativeSeparators(path).toStdWString(); }

QString randomSuffix()
{
    static constexpr char Letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString suffix(6, u'x');
    for (QChar &c : suffix)
        c = QLatin1Char(Letters[QRandomGenerator::global()->bounded(int(sizeof Letters - 1))]);
    return suffix;
}

// The new file, opened for writing and for its own rename or removal. Others
// may read it, but only if they allow it to be renamed or removed while they
// do: a glance can then never hold up the save.
HANDLE createNewFile(const QString &path, std::wstring &newPath)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        newPath = wide(path + u'.' + randomSuffix());
        HANDLE h = CreateFileW(newPath.c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                               CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE || (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS))
            return h;
    }
    return INVALID_HANDLE_VALUE;
}

bool writeAll(HANDLE h, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        DWORD written = 0;
        const DWORD chunk = DWORD(std::min<qsizetype>(bytes.size() - done, 1 << 20));
        if (!WriteFile(h, bytes.constData() + done, chunk, &written, nullptr) || written == 0)
            return false;
        done += written;
    }
    return FlushFileBuffers(h) != 0;
}

// What another program holding a file open makes Windows answer.
bool refusedForSharing(DWORD error)
{
    return error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED || error == ERROR_LOCK_VIOLATION;
}

template <typename Step>
bool withRetries(const FileReplacement::Patience &patience, Step step)
{
    for (int attempt = 0;; ++attempt) {
        if (step())
            return true;
        if (attempt >= patience.retries || !refusedForSharing(GetLastError()))
            return false;
        std::this_thread::sleep_for(patience.retryWait);
    }
}

} // namespace

FileReplacement::Result FileReplacement::replace(const QString &path, const QByteArray &bytes) const
{
    std::wstring newPath;
    const Handle file(createNewFile(path, newPath));
    if (!file.valid())
        return Result::NoNewFile;
    const std::wstring target = wide(path);
    // The rename and the removal go through the name while this program still
    // holds the file: its own handle shares removal, so neither is refused
    // for it.
    if (writeAll(file.get(), bytes) && withRetries(patience, [&] {
            return MoveFileExW(newPath.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
        }))
        return Result::Replaced;
    // Marked for removal now, gone once the handle closes.
    withRetries(patience, [&] { return DeleteFileW(newPath.c_str()) != 0; });
    return Result::Failed;
}
