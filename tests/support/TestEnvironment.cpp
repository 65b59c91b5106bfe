#include "TestEnvironment.h"

#include <QDir>
#include <QStandardPaths>

IsolatedEnvironment::IsolatedEnvironment()
    : oldCwd(QDir::currentPath()), oldHome(qgetenv("HOME")), oldConfig(qgetenv("XDG_CONFIG_HOME"))
{
    QDir(dir.path()).mkpath(QStringLiteral("config"));
    QDir(dir.path()).mkpath(QStringLiteral("work"));
    qputenv("HOME", dir.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", configHome().toLocal8Bit());
    QStandardPaths::setTestModeEnabled(false);
    QDir::setCurrent(workDir());
}

IsolatedEnvironment::~IsolatedEnvironment()
{
    QDir::setCurrent(oldCwd);
    qputenv("HOME", oldHome);
    if (oldConfig.isEmpty())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", oldConfig);
}

QString IsolatedEnvironment::configHome() const { return dir.path() + QStringLiteral("/config"); }
QString IsolatedEnvironment::workDir() const { return dir.path() + QStringLiteral("/work"); }
