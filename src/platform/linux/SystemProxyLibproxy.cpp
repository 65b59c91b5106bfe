#include "SystemProxy.h"

#include <QUrl>

#include <proxy.h>

// libproxy reads the desktop's settings (GNOME's through GSettings, KDE's),
// runs PAC scripts and falls back on the environment, as Qt Network's own
// lookup does on Linux; asked directly, the download needs no Qt Network.
struct SystemProxy::Lookup {
    pxProxyFactory *factory = px_proxy_factory_new();
    ~Lookup()
    {
        if (factory)
            px_proxy_factory_free(factory);
    }
};

SystemProxy::SystemProxy() = default;
SystemProxy::~SystemProxy() = default;

ProxyRoute SystemProxy::ask(const QUrl &address)
{
    if (!lookup)
        lookup = std::make_unique<Lookup>();
    if (!lookup->factory)
        return {};
    char **proxies = px_proxy_factory_get_proxies(lookup->factory, address.toEncoded().constData());
    ProxyRoute route;
    // The first one this transfer can use, in libproxy's order; "direct://"
    // ends the search.
    for (char **p = proxies; p && *p; ++p) {
        const QUrl proxy(QString::fromUtf8(*p), QUrl::TolerantMode);
        if (proxy.scheme() == QLatin1String("direct"))
            break;
        route = ProxyRoute::of(proxy.scheme(), proxy.host(QUrl::EncodeUnicode), proxy.port(0),
                               proxy.userName(QUrl::FullyDecoded), proxy.password(QUrl::FullyDecoded));
        if (!route.isDirect())
            break;
    }
    if (proxies)
        px_proxy_factory_free_proxies(proxies);
    return route;
}
