#pragma once

#include "platform/SystemKeys.h"

#include <QByteArray>
#include <QHash>
#include <QList>

#include <algorithm>
#include <cstring>

// Machine-wide keys held in memory. A value writes its bytes into the
// caller's buffer (as far as they fit) and reports `reportedSize`, which may
// differ from what it wrote, so the reader's trust in the size shows.
struct FakeValue {
    quint32 type = SystemKeys::TypeString;
    QByteArray bytes;
    qint64 reportedSize = -1;   // -1: the number of bytes written
};

class FakeSystemKeys final : public SystemKeys {
public:
    void set(const QByteArray &keyName, const QByteArray &valueName, FakeValue value)
    {
        keys[keyName.toLower()][valueName.toLower()] = std::move(value);
    }
    void addKey(const QByteArray &keyName) { keys[keyName.toLower()]; }

    Status openKey(quint32 root, const QByteArray &keyName, quint32 accessMask, Key &key) override
    {
        opened.append(keyName);
        masks.append(accessMask);
        if (root != LocalMachine || !keys.contains(keyName.toLower()))
            return NotFound;
        names.append(keyName.toLower());
        key = Key(names.size());
        ++openNow;
        return Success;
    }

    Status queryValue(Key key, const QByteArray &valueName, quint32 &type, char *data, quint32 &size) override
    {
        offeredSizes.append(size);
        const auto values = keys.value(names.value(qsizetype(key) - 1));
        const auto found = values.constFind(valueName.toLower());
        if (found == values.constEnd())
            return NotFound;
        const qsizetype written = std::min<qsizetype>(found->bytes.size(), size);
        std::memcpy(data, found->bytes.constData(), size_t(written));
        type = found->type;
        size = quint32(found->reportedSize < 0 ? written : found->reportedSize);
        return Success;
    }

    Status closeKey(Key) override
    {
        --openNow;
        ++closes;
        return Success;
    }

    QList<QByteArray> opened;
    QList<quint32> masks;
    QList<quint32> offeredSizes;
    int openNow = 0;
    int closes = 0;

private:
    QHash<QByteArray, QHash<QByteArray, FakeValue>> keys;
    QList<QByteArray> names;
};
