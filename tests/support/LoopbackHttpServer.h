#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

// One answer the loopback server gives for a path: a well-formed response, or
// one of the ways real servers misbehave.
struct LoopbackResponse {
    enum class Framing {
        Length,          // Content-Length
        Chunked,         // Transfer-Encoding: chunked
        CloseDelimited,  // no length; the body ends when the server closes
    };
    enum class Fault {
        None,
        Stall,           // read the request, then never answer
        Drip,            // send the body one byte every dripIntervalMs
        ResetMidBody,    // send half the body, then reset the connection
        CloseBeforeEnd,  // send half the body, then close cleanly (chunked: after a whole chunk)
        CloseMidChunk,   // chunked: announce a chunk of the rest, send half of it, close cleanly
    };

    int status = 200;
    QList<std::pair<QByteArray, QByteArray>> headers;   // sent as given, in order
    QByteArray body;
    // When >= 0, the body is this many bytes of a repeated text line, made
    // while sending: a 200 MB body costs the server no memory.
    qint64 generatedBytes = -1;
    Framing framing = Framing::Length;
    Fault fault = Fault::None;
    int dripIntervalMs = 200;
    // Validators the server keeps for this answer: sent as ETag and
    // Last-Modified with it, and a request that names them (If-None-Match
    // equal to the ETag, or If-Modified-Since equal to Last-Modified) gets a
    // 304 without a body instead. A server that ignores validators sends the
    // headers through `headers` instead.
    QByteArray etag;
    QByteArray lastModified;

    static LoopbackResponse page(QByteArray body, QByteArray contentType = "text/html");
    static LoopbackResponse error(int status, QByteArray body);
    static LoopbackResponse redirect(QByteArray location, int status = 302);
    // `compressed` is sent as it is, labelled Content-Encoding: gzip.
    static LoopbackResponse gzipped(QByteArray compressed, QByteArray contentType = "text/html");

    LoopbackResponse &with(Framing f) { framing = f; return *this; }
    LoopbackResponse &with(Fault f) { fault = f; return *this; }
    LoopbackResponse &withValidators(QByteArray e, QByteArray modified = {})
    {
        etag = std::move(e);
        lastModified = std::move(modified);
        return *this;
    }

    qint64 bodySize() const { return generatedBytes >= 0 ? generatedBytes : body.size(); }
};

// An HTTP/1.1 server on 127.0.0.1 at a free port, for real downloads in tests.
// It runs on its own threads (a download blocks the test's thread), keeps
// connections alive between requests unless asked to close, and counts the
// TCP connections it accepts so a test can prove a connection was reused.
//
// Bounded: every wait polls in short slices, and the whole server (stalled and
// dripping answers included) stops by itself when its lifetime is over, and
// at the latest in its destructor. Paths with no response get a 404.
class LoopbackHttpServer {
public:
    // `port` 0 takes a free one; another port is for a server coming back
    // where one was before.
    explicit LoopbackHttpServer(std::chrono::milliseconds lifetime = std::chrono::seconds(60), quint16 port = 0);
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer &) = delete;
    LoopbackHttpServer &operator=(const LoopbackHttpServer &) = delete;

    bool isListening() const { return listenFd >= 0; }
    quint16 port() const { return listenPort; }
    // "http://127.0.0.1:<port><path>"; path starts with '/'.
    QString url(const QByteArray &path) const;

    void setResponse(const QByteArray &path, LoopbackResponse response);

    int connectionsAccepted() const { return accepted.load(); }
    int requestsReceived() const { return requests.load(); }
    // Every request head received so far (request line and headers), in order.
    QList<QByteArray> requestHeads() const;
    // Bytes written to clients (heads and bodies), and 304 answers given.
    qint64 bytesSent() const { return sent.load(); }
    int notModifiedAnswers() const { return notModified.load(); }

    // Ends every connection and joins every thread; the destructor calls it.
    void stop();

private:
    enum class After { KeepOpen, Close, AlreadyClosed };

    bool alive() const;
    void acceptLoop();
    void serveConnection(int fd);
    After answer(int fd, const LoopbackResponse &r, bool clientAskedClose);
    After answerNotModified(int fd, const LoopbackResponse &r, bool clientAskedClose);
    LoopbackResponse responseFor(const QByteArray &target) const;

    // Socket helpers; all give up when the server stops.
    bool waitFor(int fd, short events, int timeoutMs) const;
    bool pause(int ms) const;
    bool sendAll(int fd, const char *data, qint64 size) const;
    bool sendBody(int fd, const LoopbackResponse &r, qint64 from, qint64 to) const;
    bool readHead(int fd, QByteArray &buffer, QByteArray &head) const;

    int listenFd = -1;
    quint16 listenPort = 0;
    std::chrono::steady_clock::time_point deadline;
    std::atomic<bool> stopping{false};
    std::atomic<int> accepted{0};
    std::atomic<int> requests{0};
    mutable std::atomic<qint64> sent{0};
    std::atomic<int> notModified{0};

    mutable std::mutex lock;   // guards responses and workers
    QHash<QByteArray, LoopbackResponse> responses;
    QList<QByteArray> heads;
    std::vector<std::thread> workers;
    std::thread acceptor;
};

// Header names are case-insensitive, and clients differ in how they write them
// (Qt 6.8 sends them in lower case): a test looks them up with these.
// The value of the header `name` (no colon) in a request or response head,
// trimmed; a null array when the head has no such header.
QByteArray headerValue(const QByteArray &head, const QByteArray &name);
// Whether the head has a header whose name starts with `prefix`.
bool hasHeaderStartingWith(const QByteArray &head, const QByteArray &prefix);

// A port on 127.0.0.1 where nothing listens: bound but never listening, so a
// connection is refused at once, and held so no one else can take the port.
class LoopbackRefusingPort {
public:
    LoopbackRefusingPort();
    ~LoopbackRefusingPort();
    LoopbackRefusingPort(const LoopbackRefusingPort &) = delete;
    LoopbackRefusingPort &operator=(const LoopbackRefusingPort &) = delete;
    quint16 port() const { return boundPort; }
    QString url(const QByteArray &path) const;

private:
    int fd = -1;
    quint16 boundPort = 0;
};
