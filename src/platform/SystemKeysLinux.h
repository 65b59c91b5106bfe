#pragma once

#include "platform/SystemKeys.h"

#include <QString>
#include <QStringList>

// There is no registry here. The one key the about box looks up first, where
// Windows records the path of its System Information tool, answers with the
// path of a system-information program installed on PATH, so the about box's
// button starts the desktop's equivalent. Every other key is "not found".
class LinuxSystemKeys final : public SystemKeys {
public:
    // Programs tried in order, by executable name.
    explicit LinuxSystemKeys(QStringList candidates = defaultCandidates());

    static QStringList defaultCandidates();

    // The first candidate found on PATH, or empty.
    QString systemInformationProgram() const;

    Status openKey(quint32 root, const QByteArray &keyName, quint32 accessMask, Key &key) override;
    Status queryValue(Key key, const QByteArray &valueName, quint32 &type, char *data, quint32 &size) override;
    Status closeKey(Key key) override;

private:
    QStringList candidates;
    int openCount = 0;
};
