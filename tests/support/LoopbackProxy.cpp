/*
 * Accepts HTTP clients on loopback, buffers their bytes until a request head is complete, then
 * answers it directly or relays it rewritten to a local port and passes the answer back unchanged.
 * The owner object serves the test's thread, while a relay object and its sockets run on a thread
 * of their own. Settings and recorded heads cross between them under a mutex, the count of 407
 * answers as an atomic. Starting and stopping block on the relay's thread, so neither may be
 * called from it.
 */
#include "LoopbackProxy.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QUrl>

namespace {

constexpr qsizetype kMaxHead = 64 * 1024;

// The request's Proxy-Authorization value, or empty. `head` ends with CR LF.
QByteArray proxyAuthorization(const QByteArray &head)
{
    static constexpr char name[] = "\r\nproxy-authorization:";
    // The search runs on a lower-cased copy, whose offsets also fit the original, so the value
    // keeps the case that base64 depends on. The leading CR LF ties the match to the start of a
    // header line.
    const qsizetype at = head.toLower().indexOf(name);
    if (at < 0)
        return {};
    const qsizetype from = at + qsizetype(sizeof name - 1);
    return head.mid(from, head.indexOf("\r\n", from) - from).trimmed();
}

QByteArray answerWithoutBody(const QByteArray &statusLine, const QByteArray &extraHeaders = {})
{
    return "HTTP/1.1 " + statusLine + "\r\n" + extraHeaders + "Content-Length: 0\r\n\r\n";
}

// The request as the origin server should see it: origin-form target, no
// proxy headers, and one request per connection, so the relay can end the
// client's connection when the server ends its answer.
QByteArray originRequest(const QByteArray &method, const QUrl &target, const QByteArray &head)
{
    // For host a.test, a target ending in "/x?q=1" gives just that text; a bare host gives an
    // empty path, which a request line must write as "/".
    QByteArray path = target.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority);
    if (path.isEmpty())
        path = "/";
    QByteArray out = method + ' ' + path + " HTTP/1.1\r\n";
    const QList<QByteArray> lines = head.split('\n');
    // Index 0 is the old request line. Trimming removes the CR that splitting at LF leaves behind.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const QByteArray lower = line.toLower();
        if (line.isEmpty() || lower.startsWith("proxy-") || lower.startsWith("connection:") || lower.startsWith("keep-alive:"))
            continue;
        out += line + "\r\n";
    }
    return out + "Connection: close\r\n\r\n";
}

} // namespace

// The proxy's sockets, all on the proxy's own thread.
class ProxyRelay : public QObject {
public:
    explicit ProxyRelay(LoopbackProxy &owner) : owner(owner) {}

    quint16 start(std::chrono::milliseconds lifetime)
    {
        connect(&server, &QTcpServer::newConnection, this, [this] { acceptPending(); });
        QTimer::singleShot(lifetime, this, [this] { shutDown(); });
        return server.listen(QHostAddress::LocalHost, 0) ? server.serverPort() : 0;
    }

    void shutDown()
    {
        server.close();
        // abort() can emit disconnected at once, and those handlers may abort the paired socket.
        // They free sockets through deleteLater, so the pointers in this list stay valid for the
        // whole loop.
        const auto sockets = findChildren<QTcpSocket *>();
        for (QTcpSocket *socket : sockets)
            socket->abort();
    }

private:
    void acceptPending()
    {
        while (QTcpSocket *client = server.nextPendingConnection()) {
            client->setParent(this);
            connect(client, &QTcpSocket::readyRead, this, [this, client] { readRequests(client); });
            connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
        }
    }

    // Answers requests one by one until one is relayed; a 407 keeps the
    // connection for the next try, as clients expect.
    void readRequests(QTcpSocket *client)
    {
        if (client->property("relaying").toBool()) {
            client->readAll();
            return;
        }
        QByteArray buffer = client->property("buffer").toByteArray() + client->readAll();
        qsizetype end;
        while ((end = buffer.indexOf("\r\n\r\n")) >= 0) {
            // The head keeps the CR LF of its last header, which proxyAuthorization relies on,
            // while the removal takes all four bytes of the end mark.
            const QByteArray head = buffer.left(end + 2);
            buffer.remove(0, end + 4);
            if (!answer(client, head))
                return;
        }
        // Only an unfinished head is left here: 65536 bytes are still kept, 65537 end the
        // connection.
        if (buffer.size() > kMaxHead) {
            client->abort();
            return;
        }
        client->setProperty("buffer", buffer);
    }

    // False when the connection is now relaying or closing.
    bool answer(QTcpSocket *client, const QByteArray &head)
    {
        const QList<QByteArray> requestLine = head.left(head.indexOf('\r')).split(' ');
        const QUrl target = requestLine.size() == 3 ? QUrl::fromEncoded(requestLine[1]) : QUrl();
        if (target.scheme() != QLatin1String("http") || target.host().isEmpty())
            return refuse(client, "400 Bad Request");
        if (!owner.authorized(proxyAuthorization(head))) {
            ++owner.demands;
            client->write(answerWithoutBody("407 Proxy Authentication Required",
                                            "Proxy-Authenticate: Basic realm=\"frostwick test proxy\"\r\n"));
            return true;
        }
        const quint16 port = owner.portFor(target.host().toLatin1().toLower());
        if (port == 0)
            return refuse(client, "502 Bad Gateway");
        // Recorded before the upstream connection is tried, so a request counts even if that
        // connection fails.
        owner.recordRelayed(head);
        relay(client, originRequest(requestLine[0], target, head), port);
        return false;
    }

    bool refuse(QTcpSocket *client, const QByteArray &statusLine)
    {
        // disconnectFromHost() sends what is still queued before it closes, where abort() would
        // drop the answer.
        client->write(answerWithoutBody(statusLine, "Connection: close\r\n"));
        client->disconnectFromHost();
        return false;
    }

    void relay(QTcpSocket *client, const QByteArray &request, quint16 port)
    {
        client->setProperty("relaying", true);
        auto *upstream = new QTcpSocket(this);
        // The client can be deleted while the upstream socket still has signals to deliver; this
        // pointer then turns null.
        QPointer<QTcpSocket> to(client);
        connect(upstream, &QTcpSocket::connected, upstream, [upstream, request] { upstream->write(request); });
        connect(upstream, &QTcpSocket::readyRead, upstream, [upstream, to] {
            if (to)
                to->write(upstream->readAll());
        });
        connect(upstream, &QTcpSocket::disconnected, upstream, [upstream, to] {
            if (to) {
                to->write(upstream->readAll());
                to->disconnectFromHost();
            }
            upstream->deleteLater();
        });
        // A remote close is the normal end of an answer, and the disconnected handler completes
        // it. Other errors abort the client, so it sees a broken connection.
        connect(upstream, &QTcpSocket::errorOccurred, upstream, [upstream, to](QAbstractSocket::SocketError e) {
            if (e == QAbstractSocket::RemoteHostClosedError)
                return;
            if (to)
                to->abort();
            upstream->deleteLater();
        });
        // A client that gives up (a time-out) ends the server's side too.
        connect(client, &QTcpSocket::disconnected, upstream, [upstream] { upstream->abort(); });
        upstream->connectToHost(QHostAddress::LocalHost, port);
    }

    LoopbackProxy &owner;
    // As a child of the relay, the server moves with it in moveToThread; without a parent it would
    // stay on the creating thread.
    QTcpServer server{this};
};

LoopbackProxy::LoopbackProxy(std::chrono::milliseconds lifetime)
    : thread(new QThread)
{
    thread->setObjectName(QStringLiteral("loopback proxy"));
    thread->start();
    relay = new ProxyRelay(*this);
    relay->moveToThread(thread);
    // Blocking until the relay has tried to listen means listenPort is settled before the
    // constructor returns, so reading it needs no lock.
    QMetaObject::invokeMethod(relay, [this, lifetime] { listenPort = relay->start(lifetime); },
                              Qt::BlockingQueuedConnection);
}

LoopbackProxy::~LoopbackProxy()
{
    stop();
    delete thread;
}

void LoopbackProxy::stop()
{
    // The destructor calls this again after an explicit stop, and then there is nothing left to
    // do.
    if (!relay)
        return;
    QMetaObject::invokeMethod(relay, [this] { relay->shutDown(); }, Qt::BlockingQueuedConnection);
    // Destroyed on its own thread as that thread finishes.
    relay->deleteLater();
    relay = nullptr;
    thread->quit();
    thread->wait();
}

QString LoopbackProxy::hostAndPort() const
{
    return QStringLiteral("127.0.0.1:%1").arg(listenPort);
}

void LoopbackProxy::route(const QByteArray &host, quint16 port)
{
    std::lock_guard guard(lock);
    routes.insert(host.toLower(), port);
}

void LoopbackProxy::requireBasic(const QByteArray &user, const QByteArray &password)
{
    std::lock_guard guard(lock);
    // Even an empty user and password give "Basic Og==", so after this call the demand stays on.
    expectedAuthorization = "Basic " + (user + ':' + password).toBase64();
}

QList<QByteArray> LoopbackProxy::relayedHeads() const
{
    std::lock_guard guard(lock);
    return heads;
}

int LoopbackProxy::relayedCount() const
{
    std::lock_guard guard(lock);
    return int(heads.size());
}

quint16 LoopbackProxy::portFor(const QByteArray &host) const
{
    std::lock_guard guard(lock);
    return routes.value(host, 0);
}

bool LoopbackProxy::authorized(const QByteArray &proxyAuthorization) const
{
    std::lock_guard guard(lock);
    return expectedAuthorization.isEmpty() || proxyAuthorization == expectedAuthorization;
}

void LoopbackProxy::recordRelayed(const QByteArray &head)
{
    std::lock_guard guard(lock);
    heads.append(head);
}
