#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <atomic>
#include <chrono>
#include <mutex>

class QThread;
class ProxyRelay;

// An HTTP proxy on 127.0.0.1 at a free port, for downloads that must go the
// way a managed network sends them. It serves absolute-form requests
// ("GET http://host/path HTTP/1.1") for the host names it is told about, by
// relaying them to a port on 127.0.0.1, so a name that resolves nowhere (one
// under .test) can only be reached through it. Any other host gets a 502.
//
// It records the head of every request it relays, so a test can tell a
// download that came through the proxy from one that went straight to the
// server, and it can demand Basic credentials: a 407 with Proxy-Authenticate
// until a request carries the right Proxy-Authorization.
//
// Qt Network on its own thread (the download blocks the test's thread), so
// the same code runs in the Windows test programs. Bounded: it stops by itself
// when its lifetime is over, and at the latest in its destructor.
class LoopbackProxy {
public:
    explicit LoopbackProxy(std::chrono::milliseconds lifetime = std::chrono::seconds(60));
    ~LoopbackProxy();
    LoopbackProxy(const LoopbackProxy &) = delete;
    LoopbackProxy &operator=(const LoopbackProxy &) = delete;

    bool isListening() const { return listenPort != 0; }
    quint16 port() const { return listenPort; }
    // "127.0.0.1:<port>", as proxy settings name a proxy.
    QString hostAndPort() const;

    // Requests for `host` (any port) go to 127.0.0.1:`port`.
    void route(const QByteArray &host, quint16 port);
    // From now on, only requests with these Basic credentials are relayed.
    void requireBasic(const QByteArray &user, const QByteArray &password);

    // The head of every request relayed, as the client sent it, in order.
    QList<QByteArray> relayedHeads() const;
    int relayedCount() const;
    int authenticationDemands() const { return demands.load(); }

    void stop();

private:
    friend class ProxyRelay;

    // What the relay's thread asks of the test's settings, and what it tells.
    quint16 portFor(const QByteArray &host) const;
    bool authorized(const QByteArray &proxyAuthorization) const;
    void recordRelayed(const QByteArray &head);

    mutable std::mutex lock;   // guards routes, expectedAuthorization, heads
    QHash<QByteArray, quint16> routes;
    QByteArray expectedAuthorization;   // "Basic <base64>", or empty
    QList<QByteArray> heads;
    std::atomic<int> demands{0};
    quint16 listenPort = 0;
    QThread *thread = nullptr;
    ProxyRelay *relay = nullptr;   // lives on `thread`
};
