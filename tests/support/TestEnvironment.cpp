#include "TestEnvironment.h"

#include <QDir>
#include <QStandardPaths>
#ifdef _WIN32
#include <QSettings>
#endif

namespace {

// On Windows the settings and the log-on entry live in the user's registry,
// which every test of one Wine prefix shares (the tests hold a CTest lock
// for it): each environment starts and ends without them.
void forgetRegistry()
{
#ifdef _WIN32
    QSettings(QStringLiteral("HKEY_CURRENT_USER\\Software\\The Brindlecove\\Frostwick"), QSettings::NativeFormat).clear();
    QSettings(QStringLiteral("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run"),
              QSettings::NativeFormat).remove(QStringLiteral("Frostwick"));
#endif
}

} // namespace

IsolatedEnvironment::IsolatedEnvironment()
    : oldCwd(QDir::currentPath()), oldHome(qgetenv("HOME")), oldConfig(qgetenv("XDG_CONFIG_HOME"))
{
    QDir(dir.path()).mkpath(QStringLiteral("config"));
    QDir(dir.path()).mkpath(QStringLiteral("work"));
    qputenv("HOME", dir.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", configHome().toLocal8Bit());
    QStandardPaths::setTestModeEnabled(false);
    QDir::setCurrent(workDir());
    forgetRegistry();
}

IsolatedEnvironment::~IsolatedEnvironment()
{
    forgetRegistry();
    QDir::setCurrent(oldCwd);
    qputenv("HOME", oldHome);
    if (oldConfig.isEmpty())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", oldConfig);
}

QString IsolatedEnvironment::configHome() const { return dir.path() + QStringLiteral("/config"); }
QString IsolatedEnvironment::workDir() const { return dir.path() + QStringLiteral("/work"); }
