/*
 * Declares the SystemKeys backend in which openKey fills a Key through its reference, queryValue
 * reads through that key and closeKey ends it.
 */
#pragma once

#include "platform/SystemKeys.h"

// The registry itself, through advapi32's 8-bit calls.
class WindowsSystemKeys final : public SystemKeys {
public:
    Status openKey(quint32 root, const QByteArray &keyName, quint32 accessMask, Key &key) override;
    Status queryValue(Key key, const QByteArray &valueName, quint32 &type, char *data, quint32 &size) override;
    Status closeKey(Key key) override;
};
