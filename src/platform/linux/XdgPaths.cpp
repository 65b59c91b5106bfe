/*
 * Puts the paths together as plain text from configHome() without creating or checking anything,
 * so code that writes there must see to the folders itself.
 */
#include "XdgPaths.h"

#include <QDir>

namespace XdgPaths {

QString configHome()
{
    const QString fromEnvironment = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    return QDir::homePath() + QLatin1String("/.config");
}

QString settingsFile()
{
    return configHome() + QLatin1String("/The Brindlecove/Frostwick.conf");
}

QString autostartFile()
{
    return configHome() + QLatin1String("/autostart/Frostwick.desktop");
}

} // namespace XdgPaths
