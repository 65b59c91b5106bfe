#include "about/KeyValueReader.h"

#include "platform/SystemKeys.h"

#include <QByteArray>

#include <algorithm>

namespace {

// A DWORD is stored least significant byte first. Its top bytes may be
// missing, since a trailing zero byte is cut off like a string's NUL.
qint32 littleEndianInt32(const QByteArray &bytes)
{
    quint32 value = 0;
    const qsizetype count = std::min<qsizetype>(bytes.size(), 4);
    for (qsizetype i = 0; i < count; ++i)
        value |= quint32(quint8(bytes.at(i))) << (8 * i);
    return static_cast<qint32>(value);
}

} // namespace

KeyValueReader::KeyValueReader(SystemKeys &keys)
    : keys(keys)
{
}

bool KeyValueReader::GetKeyValue(quint32 KeyRoot, const QString &KeyName, const QString &SubKeyRef, QString &KeyVal)
{
    SystemKeys::Key key = 0;
    if (keys.openKey(KeyRoot, KeyName.toLocal8Bit(), AccessMask, key) != SystemKeys::Success) {
        KeyVal.clear();
        return false;
    }

    QByteArray buffer(BufferSize, '\0');
    quint32 type = 0;
    quint32 size = BufferSize;
    if (keys.queryValue(key, SubKeyRef.toLocal8Bit(), type, buffer.data(), size) != SystemKeys::Success) {
        KeyVal.clear();
        keys.closeKey(key);
        return false;
    }

    // Never trust a reported size beyond the buffer that was handed over.
    buffer.truncate(std::min(size, BufferSize));
    if (buffer.endsWith('\0'))
        buffer.chop(1);

    switch (type) {
    case SystemKeys::TypeString:
        KeyVal = QString::fromLocal8Bit(buffer);
        break;
    case SystemKeys::TypeDword:
        KeyVal = QString::number(littleEndianInt32(buffer));
        break;
    default:
        break;
    }

    keys.closeKey(key);
    return true;
}
