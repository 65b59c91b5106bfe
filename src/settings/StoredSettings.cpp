#include "settings/StoredSettings.h"

#include "platform/SettingsStore.h"

namespace StoredSettings {

QString read(SettingsStore &store, const StoredSetting &setting)
{
    return store.read(QLatin1String(setting.name)).value_or(QString());
}

bool write(SettingsStore &store, const StoredSetting &setting, const QString &text)
{
    return store.write(QLatin1String(setting.name), text);
}

bool writeDefault(SettingsStore &store, const StoredSetting &setting)
{
    return write(store, setting, QLatin1String(setting.defaultText));
}

bool isBlank(const QString &text)
{
    return text.isEmpty() || text == QLatin1String(" ");
}

} // namespace StoredSettings
