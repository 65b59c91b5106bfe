#include "SystemProxy.h"

#include <QNetworkProxy>
#include <QNetworkProxyFactory>
#include <QUrl>

ProxyRoute ProxyRoute::forAddress(const QUrl &address)
{
    // Through the global factory rather than the system's lookup directly:
    // it never sends a loopback address through a proxy, and it honours a
    // proxy the program has been given for itself.
    const QList<QNetworkProxy> proxies = QNetworkProxyFactory::proxyForQuery(QNetworkProxyQuery(address));
    for (const QNetworkProxy &proxy : proxies) {
        QByteArray scheme;
        switch (proxy.type()) {
        case QNetworkProxy::HttpProxy:
        case QNetworkProxy::HttpCachingProxy:
            scheme = "http";
            break;
        case QNetworkProxy::Socks5Proxy:
            // The proxy resolves the page's name, as Qt Network had it do.
            scheme = "socks5h";
            break;
        case QNetworkProxy::NoProxy:
            return {};
        case QNetworkProxy::DefaultProxy:
        case QNetworkProxy::FtpCachingProxy:
            continue;
        }
        const QString host = proxy.hostName().contains(QLatin1Char(':'))
            ? QLatin1Char('[') + proxy.hostName() + QLatin1Char(']')   // an IPv6 address
            : proxy.hostName();
        ProxyRoute route;
        route.hostAndPort = host + QLatin1Char(':') + QString::number(proxy.port());
        route.address = scheme + "://" + route.hostAndPort.toUtf8();
        route.user = proxy.user().toUtf8();
        route.password = proxy.password().toUtf8();
        return route;
    }
    return {};
}
