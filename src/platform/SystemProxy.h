#pragma once

#include <QByteArray>
#include <QString>

class QUrl;

// The proxy the system is set to use for an address, as the browsers on the
// same PC find it: Qt's lookup (WinHTTP's view of Internet Options, PAC and
// WPAD on Windows; libproxy with the desktop's settings and the environment
// elsewhere), in the form the transfer takes it.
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

    // Asks the system afresh: a PAC script or a changed setting counts at the
    // next download.
    static ProxyRoute forAddress(const QUrl &address);
};
