#include "SystemProxy.h"

#include <QList>
#include <QStringView>
#include <QUrl>

namespace {

// 127.0.0.0/8 written as a dotted quad.
bool isLoopbackIPv4(QStringView host)
{
    const QList<QStringView> parts = host.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return false;
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        const uint value = parts[i].toUInt(&ok);
        if (!ok || value > 255 || parts[i].isEmpty())
            return false;
        if (i == 0 && value != 127)
            return false;
    }
    return true;
}

bool isLoopback(const QUrl &address)
{
    const QString host = address.host().toLower();   // an IPv6 address without its brackets
    if (host == QLatin1String("localhost") || host.startsWith(QLatin1String("localhost.")))
        return true;
    if (host == QLatin1String("::1") || host == QLatin1String("0:0:0:0:0:0:0:1"))
        return true;
    if (host.startsWith(QLatin1String("::ffff:")))
        return isLoopbackIPv4(QStringView(host).sliced(7));
    return isLoopbackIPv4(host);
}

} // namespace

ProxyRoute ProxyRoute::of(const QString &scheme, const QString &host, int port, const QString &user,
                          const QString &password)
{
    QByteArray curlScheme;
    const QString s = scheme.toLower();
    if (s == QLatin1String("http"))
        curlScheme = "http";
    else if (s == QLatin1String("socks") || s == QLatin1String("socks5"))
        curlScheme = "socks5h";   // the proxy resolves the page's name
    else if (s == QLatin1String("socks4"))
        curlScheme = "socks4a";
    if (curlScheme.isEmpty() || host.isEmpty())
        return {};
    const QString bracketed = host.contains(QLatin1Char(':')) ? QLatin1Char('[') + host + QLatin1Char(']') : host;
    ProxyRoute route;
    route.hostAndPort = port > 0 ? bracketed + QLatin1Char(':') + QString::number(port) : bracketed;
    route.address = curlScheme + "://" + route.hostAndPort.toUtf8();
    route.user = user.toUtf8();
    route.password = password.toUtf8();
    return route;
}

ProxyRoute SystemProxy::forAddress(const QUrl &address)
{
    // As Qt Network and the browsers have it: the PC itself is never
    // reached through a proxy, whatever the bypass list says.
    if (isLoopback(address))
        return {};
    return ask(address);
}
