#include "SystemProxy.h"

#include <QNetworkProxy>
#include <QNetworkProxyFactory>
#include <QUrl>

// Qt's lookup on Windows is WinHTTP's: Internet Options' fixed proxy and
// bypass list, an automatic configuration script, automatic detection.
struct SystemProxy::Lookup {};

SystemProxy::SystemProxy()
{
    // Through the global factory, so that a proxy the program is given for
    // itself (as the tests give one) counts too.
    QNetworkProxyFactory::setUseSystemConfiguration(true);
}

SystemProxy::~SystemProxy() = default;

ProxyRoute SystemProxy::ask(const QUrl &address)
{
    const QList<QNetworkProxy> proxies = QNetworkProxyFactory::proxyForQuery(QNetworkProxyQuery(address));
    for (const QNetworkProxy &proxy : proxies) {
        QString scheme;
        switch (proxy.type()) {
        case QNetworkProxy::HttpProxy:
        case QNetworkProxy::HttpCachingProxy:
            scheme = QStringLiteral("http");
            break;
        case QNetworkProxy::Socks5Proxy:
            scheme = QStringLiteral("socks5");
            break;
        case QNetworkProxy::NoProxy:
            return {};
        case QNetworkProxy::DefaultProxy:
        case QNetworkProxy::FtpCachingProxy:
            continue;
        }
        return ProxyRoute::of(scheme, proxy.hostName(), proxy.port(), proxy.user(), proxy.password());
    }
    return {};
}
