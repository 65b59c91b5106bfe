#pragma once

#include <QString>
#include <QTemporaryDir>

#include <functional>

// Gives a test its own HOME, XDG_CONFIG_HOME and current directory, so the
// settings file and "Schools.txt" it touches are its own and vanish with it.
class IsolatedEnvironment {
public:
    IsolatedEnvironment();
    ~IsolatedEnvironment();
    QString root() const { return dir.path(); }
    QString configHome() const;   // XDG_CONFIG_HOME
    QString workDir() const;      // the current directory during the test
private:
    QTemporaryDir dir;
    QString oldCwd;
    QByteArray oldHome, oldConfig;
};
