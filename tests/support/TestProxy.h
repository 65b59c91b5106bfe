#pragma once

#include <QString>
#include <QUrl>
#include <QtGlobal>

#ifdef Q_OS_WIN
#include <QNetworkProxy>
#include <QNetworkProxyFactory>
#endif

// Sends this process's downloads through the proxy at `address` while it
// lives. On Linux it is set as the system sets it there, in the environment
// (http_proxy, read through libproxy); Windows keeps its proxy in Internet
// Options instead (the Wine proxy tests set those), so there it is made the
// program's own proxy. Make it after the download source: the source's
// construction switches back to the system's settings.
class TestProxy {
public:
    explicit TestProxy(const QString &address)
    {
#ifdef Q_OS_WIN
        const QUrl url(address);
        QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, url.host(), quint16(url.port()),
                                                         url.userName(), url.password()));
#else
        qputenv("http_proxy", address.toUtf8());
#endif
    }
    ~TestProxy()
    {
#ifdef Q_OS_WIN
        QNetworkProxyFactory::setUseSystemConfiguration(true);
#else
        qunsetenv("http_proxy");
#endif
    }
    TestProxy(const TestProxy &) = delete;
    TestProxy &operator=(const TestProxy &) = delete;
};
