#include "XdgSettingsStore.h"

#include "XdgPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStringList>
#include <QVariant>

namespace {

// A status that means the file was not usable. A format error found while
// loading still lets QSettings write a clean file, so writes accept it.
bool readFailed(const QSettings &settings) { return settings.status() != QSettings::NoError; }
bool writeFailed(const QSettings &settings) { return settings.status() == QSettings::AccessError; }

// A write QSettings cannot carry out stays pending in its process-wide cache
// of the file, and every later QSettings on that file retries it and reports
// AccessError, reading included: one refused write would make every good
// value in a read-only file unreadable. So a write that cannot succeed is
// refused before QSettings sees it. Opening for appending changes nothing in
// an existing file; a missing one is created where QSettings would create it.
bool canWrite(const QString &file)
{
    QFile probe(file);
    if (!probe.exists())
        QDir().mkpath(QFileInfo(file).path());
    return probe.open(QIODevice::WriteOnly | QIODevice::Append);
}

QString asText(const QVariant &value)
{
    // A hand-edited "a, b" comes back as a list; the user meant one text.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QLatin1String(", "));
    return value.toString();
}

} // namespace

std::optional<QString> XdgSettingsStore::read(const QString &name)
{
    if (!isUsableName(name))
        return std::nullopt;
    QSettings settings(XdgPaths::settingsFile(), QSettings::IniFormat);
    if (readFailed(settings) || !settings.contains(name))
        return std::nullopt;
    return asText(settings.value(name));
}

bool XdgSettingsStore::write(const QString &name, const QString &text)
{
    const QString file = XdgPaths::settingsFile();
    if (!isUsableName(name) || !canWrite(file))
        return false;
    QSettings settings(file, QSettings::IniFormat);
    // Every write rewrites the whole file (a lock file, a temporary copy
    // synced to disk, a rename), and each start writes back values it has
    // just read: a value already stored as it is stays as it is.
    if (!readFailed(settings) && settings.contains(name) && asText(settings.value(name)) == text)
        return true;
    settings.setValue(name, text);
    settings.sync();
    return !writeFailed(settings);
}

bool XdgSettingsStore::remove(const QString &name)
{
    if (!isUsableName(name))
        return false;
    const QString file = XdgPaths::settingsFile();
    QSettings settings(file, QSettings::IniFormat);
    if (!settings.contains(name))
        return !readFailed(settings);
    if (!canWrite(file))
        return false;
    settings.remove(name);
    settings.sync();
    return !writeFailed(settings);
}

std::unique_ptr<SettingsStore> makeSettingsStore()
{
    return std::make_unique<XdgSettingsStore>();
}
