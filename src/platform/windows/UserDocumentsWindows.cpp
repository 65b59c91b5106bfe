#include "StartFolder.h"

#include <QDir>

#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

std::optional<QString> userDocumentsFolder()
{
    // Made when it is missing, as Explorer would on opening it.
    PWSTR path = nullptr;
    const HRESULT result = SHGetKnownFolderPath(FOLDERID_Documents, KF_FLAG_CREATE, nullptr, &path);
    std::optional<QString> folder;
    if (SUCCEEDED(result) && path && *path)
        folder = QDir::fromNativeSeparators(QString::fromWCharArray(path));
    CoTaskMemFree(path);
    return folder;
}
