#include "settings/StoredSettings.h"

#include "settings/modRegistry.h"

namespace StoredSettings {

QString folderPath()
{
    return QStringLiteral("HKCU\\Software\\The Brindlecove\\Frostwick");
}

QString path(const StoredSetting &setting)
{
    return folderPath() + QLatin1Char('\\') + QLatin1String(setting.name);
}

QString runEntryPath()
{
    return QStringLiteral("HKCU\\Software\\Microsoft\\Windows\\Currentversion\\Run\\Frostwick");
}

QString read(modRegistry &registry, const StoredSetting &setting)
{
    return registry.RegReadValue(path(setting));
}

bool write(modRegistry &registry, const StoredSetting &setting, const QString &text)
{
    return registry.RegWriteValue(path(setting), text);
}

bool writeDefault(modRegistry &registry, const StoredSetting &setting)
{
    return write(registry, setting, QLatin1String(setting.defaultText));
}

bool isBlank(const QString &text)
{
    return text.isEmpty() || text == QLatin1String(" ");
}

} // namespace StoredSettings
