#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

class QUrl;

// A proxy as the transfer takes it.
struct ProxyRoute {
    // "http://host:port" or "socks5h://host:port"; empty to go direct.
    QByteArray address;
    // From the proxy's settings (credentials in its address, GNOME's
    // authentication keys), or empty.
    QByteArray user;
    QByteArray password;
    // "host:port", for telling the user which proxy refused: never the
    // credentials.
    QString hostAndPort;

    bool isDirect() const { return address.isEmpty(); }

    // A route from the parts a system's lookup names: `scheme` is "http" or
    // one of the SOCKS names; anything else, or no host, is no route.
    static ProxyRoute of(const QString &scheme, const QString &host, int port, const QString &user,
                         const QString &password);
};

// The proxy the system is set to use for an address, as the browsers on the
// same PC find it: on Windows WinHTTP's view of Internet Options, PAC and WPAD
// (through Qt's lookup); on Linux libproxy, with the desktop's settings
// (GNOME's, KDE's), PAC and the environment. Asked afresh for each address,
// so a PAC script or a changed setting counts at the next download. A
// loopback address never goes through a proxy. One thread at a time.
class SystemProxy {
public:
    SystemProxy();
    ~SystemProxy();
    SystemProxy(const SystemProxy &) = delete;
    SystemProxy &operator=(const SystemProxy &) = delete;

    ProxyRoute forAddress(const QUrl &address);

private:
    struct Lookup;   // the system's own, made at the first address
    std::unique_ptr<Lookup> lookup;
    ProxyRoute ask(const QUrl &address);
};
