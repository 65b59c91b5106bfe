#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class LoopbackHttpServer;

// The proxy a test network uses, as a user or an administrator would set it.
struct ProxySettings {
    QString proxyHostAndPort;   // "127.0.0.1:<port>"
    QString user;               // credentials, where the place can carry them
    QString password;
    QStringList bypass;         // hosts reached directly
};

// One place where the system keeps its proxy settings: the environment, the
// desktop's settings, Internet Options. A place writes the settings the way
// that place's own tools write them, and puts back what was there before.
class ProxySettingsPlace {
public:
    virtual ~ProxySettingsPlace() = default;

    // The place called `name` on this platform (empty: the first one), or
    // none.
    static std::unique_ptr<ProxySettingsPlace> named(const QString &name);

    // Why this place cannot be used on this machine (a tool or module not
    // installed), or empty.
    virtual QString unavailableReason() const { return {}; }
    virtual bool carriesCredentials() const = 0;
    // Writes the settings before the first download of the process. `server`
    // is the loopback page server, for a place that needs something served.
    // Returns what went wrong, or empty.
    virtual QString use(const ProxySettings &settings, LoopbackHttpServer &server) = 0;
    virtual void restore() = 0;
};
