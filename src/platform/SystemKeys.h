#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <memory>

// Read-only access to the machine-wide keys where Windows records where its
// tools live: the three registry calls the about box needs, kept at the level
// of those calls (status codes, a caller's buffer, 8-bit names) so the
// decoding above them is the same on every platform.
class SystemKeys {
public:
    using Key = quintptr;
    using Status = long;

    // Predefined roots, as the 32-bit handle values Windows gives them.
    static constexpr quint32 ClassesRoot = 0x80000000u;
    static constexpr quint32 CurrentUser = 0x80000001u;
    static constexpr quint32 LocalMachine = 0x80000002u;
    static constexpr quint32 Users = 0x80000003u;

    static constexpr Status Success = 0;          // ERROR_SUCCESS
    static constexpr Status NotFound = 2;         // ERROR_FILE_NOT_FOUND
    static constexpr Status InvalidHandle = 6;    // ERROR_INVALID_HANDLE
    static constexpr Status MoreData = 234;       // ERROR_MORE_DATA

    static constexpr quint32 TypeString = 1;      // REG_SZ
    static constexpr quint32 TypeDword = 4;       // REG_DWORD

    virtual ~SystemKeys() = default;

    // RegOpenKeyExA: opens `keyName` below `root`; on success `key` is valid
    // until closeKey.
    virtual Status openKey(quint32 root, const QByteArray &keyName, quint32 accessMask, Key &key) = 0;

    // RegQueryValueExA: on entry `size` is the room in `data`; on return it is
    // the number of bytes written (or needed, with MoreData) and `type` the
    // value's type.
    virtual Status queryValue(Key key, const QByteArray &valueName, quint32 &type, char *data, quint32 &size) = 0;

    // RegCloseKey
    virtual Status closeKey(Key key) = 0;
};

// The implementation for the platform this is built for.
std::unique_ptr<SystemKeys> createSystemKeys();
