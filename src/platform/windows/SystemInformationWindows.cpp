#include "SystemInformation.h"
#include "SystemInformationLookup.h"

#include <QFileInfo>

#include <windows.h>

namespace {

// One value below HKEY_LOCAL_MACHINE, through the 8-bit calls and into a
// buffer of the size the program has always offered.
std::optional<QString> readMachineValue(const QString &key, const QString &valueName)
{
    using namespace SystemInformationLookup;
    HKEY opened = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.toLocal8Bit().constData(), 0, AccessMask, &opened) != ERROR_SUCCESS)
        return std::nullopt;
    QByteArray buffer(BufferSize, '\0');
    DWORD type = 0;
    DWORD size = BufferSize;
    const LONG status = RegQueryValueExA(opened, valueName.toLocal8Bit().constData(), nullptr, &type,
                                         reinterpret_cast<LPBYTE>(buffer.data()), &size);
    RegCloseKey(opened);
    if (status != ERROR_SUCCESS)
        return std::nullopt;
    return valueText(type, buffer, size);
}

} // namespace

std::optional<QString> systemInformationTool()
{
    return SystemInformationLookup::find(
        readMachineValue, [](const QString &path) { return QFileInfo(path).isFile(); }, QLatin1Char('\\'));
}
