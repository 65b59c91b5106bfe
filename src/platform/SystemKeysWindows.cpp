/*
 * Passes the three calls on to the 8-bit Windows registry functions, converting handles and number
 * types and returning the status codes unchanged. A key opened here stays open until the caller
 * hands it to closeKey().
 */
#include "platform/SystemKeysWindows.h"

#include <windows.h>

namespace {

// The predefined roots are 32-bit values sign-extended into a handle.
HKEY rootHandle(quint32 root)
{
    // The cast through LONG carries the sign: in a 64-bit build 0x80000002 becomes
    // 0xFFFFFFFF80000002.
    return reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(static_cast<LONG>(root)));
}

HKEY keyHandle(SystemKeys::Key key)
{
    return reinterpret_cast<HKEY>(key);
}

} // namespace

SystemKeys::Status WindowsSystemKeys::openKey(quint32 root, const QByteArray &keyName, quint32 accessMask, Key &key)
{
    HKEY opened = nullptr;
    const LONG status = RegOpenKeyExA(rootHandle(root), keyName.constData(), 0, accessMask, &opened);
    // On failure the caller's key keeps its old value.
    if (status == ERROR_SUCCESS)
        key = reinterpret_cast<Key>(opened);
    return status;
}

SystemKeys::Status WindowsSystemKeys::queryValue(Key key, const QByteArray &valueName, quint32 &type,
                                                 char *data, quint32 &size)
{
    DWORD valueType = 0;
    // DWORD and quint32 are distinct types, so the size goes through a local instead of a
    // converted pointer.
    DWORD valueSize = size;
    const LONG status = RegQueryValueExA(keyHandle(key), valueName.constData(), nullptr, &valueType,
                                         reinterpret_cast<LPBYTE>(data), &valueSize);
    type = valueType;
    size = valueSize;
    return status;
}

SystemKeys::Status WindowsSystemKeys::closeKey(Key key)
{
    return RegCloseKey(keyHandle(key));
}

std::unique_ptr<SystemKeys> createSystemKeys()
{
    return std::make_unique<WindowsSystemKeys>();
}
