/*
 * Keeps named settings as text directly below one registry key. Every call checks the name first
 * and opens its own QSettings, so no state is held between calls and a change made elsewhere is
 * seen at the next read.
 */
#include "NativeSettingsStore.h"

#include <QSettings>
#include <QVariant>

namespace {

const QString ProgramKey = QStringLiteral("HKEY_CURRENT_USER\\Software\\The Brindlecove\\Frostwick");

} // namespace

std::optional<QString> NativeSettingsStore::read(const QString &name)
{
    if (!isUsableName(name))
        return std::nullopt;
    QSettings settings(ProgramKey, QSettings::NativeFormat);
    if (settings.status() != QSettings::NoError || !settings.contains(name))
        return std::nullopt;
    return settings.value(name).toString();
}

bool NativeSettingsStore::write(const QString &name, const QString &text)
{
    if (!isUsableName(name))
        return false;
    QSettings settings(ProgramKey, QSettings::NativeFormat);
    settings.setValue(name, text);   // a QString is stored as REG_SZ
    // setValue() only queues the change; without sync() the status would not yet tell whether it
    // was written.
    settings.sync();
    return settings.status() == QSettings::NoError;
}

bool NativeSettingsStore::remove(const QString &name)
{
    if (!isUsableName(name))
        return false;
    QSettings settings(ProgramKey, QSettings::NativeFormat);
    // A value that is already absent counts as removed, unless the key could not be accessed.
    if (!settings.contains(name))
        return settings.status() == QSettings::NoError;
    settings.remove(name);
    settings.sync();
    return settings.status() == QSettings::NoError;
}

std::unique_ptr<SettingsStore> makeSettingsStore()
{
    return std::make_unique<NativeSettingsStore>();
}
