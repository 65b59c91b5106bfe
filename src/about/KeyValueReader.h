#pragma once

#include <QString>
#include <QtGlobal>

class SystemKeys;

// Reads one value of a machine-wide key as text: a string as it stands, a
// 32-bit number as its signed decimal. Anything else leaves the text alone.
class KeyValueReader {
public:
    // Open with read, write and create-link rights, as the lookups always have.
    static constexpr quint32 AccessMask = 0x2003F;
    static constexpr quint32 BufferSize = 1024;

    explicit KeyValueReader(SystemKeys &keys);

    // True when the value was read. A key or value that cannot be read empties
    // KeyVal and gives false; a value of another type gives true and leaves
    // KeyVal as it was.
    bool GetKeyValue(quint32 KeyRoot, const QString &KeyName, const QString &SubKeyRef, QString &KeyVal);

private:
    SystemKeys &keys;
};
