#include "LoopbackHttpServer.h"

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <algorithm>

namespace {

// The few socket calls that differ between Winsock and POSIX. Winsock's
// socket handles are small kernel handle values, so they fit the int the
// server keeps.
#ifdef _WIN32

struct WinsockUser {
    WinsockUser() { WSADATA data; WSAStartup(MAKEWORD(2, 2), &data); }
    ~WinsockUser() { WSACleanup(); }
};

void closeSocket(int fd) { ::closesocket(SOCKET(fd)); }
// An interrupted call counts as "try again" too: the callers then wait for readiness and repeat
// it, instead of taking the connection for lost.
bool wouldBlock() { const int e = WSAGetLastError(); return e == WSAEWOULDBLOCK || e == WSAEINTR; }
bool interrupted() { return WSAGetLastError() == WSAEINTR; }
int pollOne(pollfd *p, int timeoutMs) { return ::WSAPoll(p, 1, timeoutMs); }
bool makeNonBlocking(int fd) { u_long on = 1; return ioctlsocket(SOCKET(fd), FIONBIO, &on) == 0; }
int openSocket(bool nonBlocking)
{
    const SOCKET s = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET)
        return -1;
    // The handle is closed on failure because the caller only gets -1 and could not release it.
    if (nonBlocking && !makeNonBlocking(int(s))) {
        ::closesocket(s);
        return -1;
    }
    return int(s);
}
int acceptOne(int listenFd)
{
    const SOCKET s = ::accept(SOCKET(listenFd), nullptr, nullptr);
    if (s == INVALID_SOCKET)
        return -1;
    // Winsock's accept takes no flags, so the mode is set in a second step. A connection that
    // stayed blocking could hold its worker inside recv or send, where it would not notice stop().
    if (!makeNonBlocking(int(s))) {
        ::closesocket(s);
        return -1;
    }
    return int(s);
}
// Winsock takes the length as an int, so the size is capped at 1 << 30 before the cast. A larger
// block is sent in part, and sendAll loops over the remainder.
ssize_t sendSome(int fd, const char *data, size_t size) { return ::send(SOCKET(fd), data, int(std::min<size_t>(size, 1 << 30)), 0); }
ssize_t recvSome(int fd, char *data, size_t size) { return ::recv(SOCKET(fd), data, int(size), 0); }
void setLinger(int fd, const linger &l) { setsockopt(SOCKET(fd), SOL_SOCKET, SO_LINGER, reinterpret_cast<const char *>(&l), sizeof l); }
// Windows lets a port in TIME_WAIT be bound again anyway; its SO_REUSEADDR
// would let two servers share a port.
void allowReuse(int) {}
int bindTo(int fd, const sockaddr_in &a) { return ::bind(SOCKET(fd), reinterpret_cast<const sockaddr *>(&a), sizeof a); }
int listenOn(int fd) { return ::listen(SOCKET(fd), 64); }
void shutdownSending(int fd) { ::shutdown(SOCKET(fd), SD_SEND); }
int localAddress(int fd, sockaddr_in &a, int &len) { return getsockname(SOCKET(fd), reinterpret_cast<sockaddr *>(&a), &len); }
#else
// Empty, so that winsock() can be called the same way on both platforms.
struct WinsockUser {};

void closeSocket(int fd) { ::close(fd); }
bool wouldBlock() { return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR; }
bool interrupted() { return errno == EINTR; }
int pollOne(pollfd *p, int timeoutMs) { return ::poll(p, 1, timeoutMs); }
int openSocket(bool nonBlocking)
{
    return ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | (nonBlocking ? SOCK_NONBLOCK : 0), 0);
}
// accept4 sets both flags in the same step, so there is no moment in which a child process could
// inherit the connection.
int acceptOne(int listenFd) { return ::accept4(listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC); }
// MSG_NOSIGNAL turns a write to a client that has left into an error return; without it SIGPIPE
// would by default end the whole test process.
ssize_t sendSome(int fd, const char *data, size_t size) { return ::send(fd, data, size, MSG_NOSIGNAL); }
ssize_t recvSome(int fd, char *data, size_t size) { return ::recv(fd, data, size, 0); }
void setLinger(int fd, const linger &l) { setsockopt(fd, SOL_SOCKET, SO_LINGER, &l, sizeof l); }
void allowReuse(int fd)
{
    const int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
}
int bindTo(int fd, const sockaddr_in &a) { return ::bind(fd, reinterpret_cast<const sockaddr *>(&a), sizeof a); }
int listenOn(int fd) { return ::listen(fd, 64); }
void shutdownSending(int fd) { ::shutdown(fd, SHUT_WR); }
int localAddress(int fd, sockaddr_in &a, socklen_t &len) { return getsockname(fd, reinterpret_cast<sockaddr *>(&a), &len); }
#endif

// Winsock wants to be started before the first socket; POSIX needs nothing.
const WinsockUser &winsock()
{
    // A function-local static is set up once even when several threads arrive together, and its
    // destructor runs at program exit, after servers that were local to a test.
    static const WinsockUser user;
    return user;
}

constexpr int kSliceMs = 20;                 // longest a wait goes without looking at the clock
constexpr qsizetype kMaxHead = 64 * 1024;    // a request head larger than this is dropped
// Upper bound for one step of sendBody, and so for the size of one chunk in chunked framing.
constexpr qint64 kSendBlock = 64 * 1024;
const QByteArray kGeneratedLine = "Generated filler line of a very large closings page\r\n";

QByteArray reasonFor(int status)
{
    switch (status) {
    case 200: return "OK";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 304: return "Not Modified";
    case 303: return "See Other";
    case 307: return "Temporary Redirect";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

// Port and address go in network byte order. Port 0 lets the system choose one, which boundPortOf
// reads back after the bind.
sockaddr_in loopback(quint16 port)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

// Gives 0 when the address cannot be read. The length variable differs in type because Winsock
// wants an int and POSIX a socklen_t.
quint16 boundPortOf(int fd)
{
    sockaddr_in a{};
#ifdef _WIN32
    int len = sizeof a;
#else
    socklen_t len = sizeof a;
#endif
    if (localAddress(fd, a, len) != 0)
        return 0;
    return ntohs(a.sin_port);
}

// The request holds the validators this answer keeps.
bool validatorsMatch(const QByteArray &head, const LoopbackResponse &r)
{
    // If-None-Match decides alone when the answer has an ETag, even if the date would match. The
    // comparison is byte for byte: with the ETag "a" (quotes included), a request listing "a", "b"
    // gets the full answer.
    const QByteArray noneMatch = headerValue(head, "If-None-Match");
    if (!r.etag.isEmpty() && !noneMatch.isNull())
        return noneMatch == r.etag;
    // Reached when the answer has no ETag or the request has no If-None-Match. Dates are compared
    // as text, not parsed, so a later date does not match either.
    const QByteArray since = headerValue(head, "If-Modified-Since");
    return !r.lastModified.isEmpty() && since == r.lastModified;
}

bool hasConnectionClose(const QByteArray &head)
{
    // Splitting at the line feed leaves a carriage return at the end of each line, which trimmed()
    // takes off. Lower-casing the line makes both the name and the value case-insensitive.
    for (const QByteArray &line : head.split('\n')) {
        const QByteArray l = line.trimmed().toLower();
        if (l.startsWith("connection:") && l.contains("close"))
            return true;
    }
    return false;
}

} // namespace

LoopbackResponse LoopbackResponse::page(QByteArray body, QByteArray contentType)
{
    LoopbackResponse r;
    r.body = std::move(body);
    // An empty content type leaves the header out altogether, for a test that needs an answer
    // without one.
    if (!contentType.isEmpty())
        r.headers.emplaceBack("Content-Type", std::move(contentType));
    return r;
}

LoopbackResponse LoopbackResponse::error(int status, QByteArray body)
{
    // Goes through page(), so an error answer is labelled text/html by default.
    LoopbackResponse r = page(std::move(body));
    r.status = status;
    return r;
}

LoopbackResponse LoopbackResponse::redirect(QByteArray location, int status)
{
    LoopbackResponse r;
    r.status = status;
    r.headers.emplaceBack("Location", std::move(location));
    return r;
}

LoopbackResponse LoopbackResponse::gzipped(QByteArray compressed, QByteArray contentType)
{
    LoopbackResponse r = page(std::move(compressed), std::move(contentType));
    r.headers.emplaceBack("Content-Encoding", "gzip");
    return r;
}

// On failure listenFd is -1 and no thread runs, which isListening() reports. The lifetime counts
// from here, not from the first request.
LoopbackHttpServer::LoopbackHttpServer(std::chrono::milliseconds lifetime, quint16 port)
    : deadline(std::chrono::steady_clock::now() + lifetime)
{
    winsock();
    listenFd = openSocket(true);
    if (listenFd < 0)
        return;
    // Also on the connections it accepts, so that a server started later on
    // the same port is not refused while those are still winding down.
    allowReuse(listenFd);
    const sockaddr_in a = loopback(port);
    if (bindTo(listenFd, a) != 0 || listenOn(listenFd) != 0) {
        closeSocket(listenFd);
        listenFd = -1;
        return;
    }
    listenPort = boundPortOf(listenFd);
    // Started last, since acceptLoop uses listenFd from its first step.
    acceptor = std::thread([this] { acceptLoop(); });
}

LoopbackHttpServer::~LoopbackHttpServer() { stop(); }

// May be called again, as the destructor does after an explicit call: by then there is nothing
// left to join and listenFd is -1.
void LoopbackHttpServer::stop()
{
    stopping = true;
    if (acceptor.joinable())
        acceptor.join();
    // The acceptor is gone, so no worker is added any more.
    std::vector<std::thread> finishing;
    {
        std::lock_guard guard(lock);
        // The threads are moved out and joined without the lock. A worker takes the same lock to
        // record a head or find a response, so joining while holding it could deadlock.
        finishing.swap(workers);
    }
    for (std::thread &t : finishing)
        t.join();
    // Closed only after the acceptor has been joined, because that thread polls and accepts on
    // this descriptor.
    if (listenFd >= 0) {
        closeSocket(listenFd);
        listenFd = -1;
    }
}

QString LoopbackHttpServer::url(const QByteArray &path) const
{
    // The path is filled in last, so a percent escape in it, such as %20, is not taken for a place
    // marker by a further arg().
    return QStringLiteral("http://127.0.0.1:%1%2").arg(listenPort).arg(QString::fromLatin1(path));
}

void LoopbackHttpServer::setResponse(const QByteArray &path, LoopbackResponse response)
{
    std::lock_guard guard(lock);
    responses.insert(path, std::move(response));
}

// Returns a copy made under the lock, so a setResponse() for the same path during a slow answer
// affects the next request and not the one in progress.
LoopbackResponse LoopbackHttpServer::responseFor(const QByteArray &target) const
{
    std::lock_guard guard(lock);
    // The exact target wins over the bare path: /a?x=1 is looked up as such first, then as /a. A
    // test can thus give one query its own answer.
    auto it = responses.constFind(target);
    if (it == responses.cend()) {
        const qsizetype query = target.indexOf('?');
        if (query >= 0)
            it = responses.constFind(target.left(query));
    }
    if (it != responses.cend())
        return *it;
    return LoopbackResponse::error(404, "<html><body>No such page</body></html>");
}

// The steady clock keeps changes of the system time from shortening or stretching the lifetime.
bool LoopbackHttpServer::alive() const
{
    return !stopping.load() && std::chrono::steady_clock::now() < deadline;
}

// True means that the next socket call will not block; false means timeout, poll failure or a
// server that is ending. A timeout of 50 ms becomes polls of about 20, 20 and 10 ms, with alive()
// checked before each.
bool LoopbackHttpServer::waitFor(int fd, short events, int timeoutMs) const
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (alive()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count();
        if (left <= 0)
            return false;
        pollfd p{fd, events, 0};
        const int n = pollOne(&p, int(std::min<long long>(left, kSliceMs)));
        if (n > 0)
            return true;   // ready, or an error/hang-up the next call will report
        if (n < 0 && !interrupted())
            return false;
    }
    return false;
}

// Sleeps in naps of at most kSliceMs, so a drip interval of 200 ms does not hold up stop() for its
// full length. False means the server ended meanwhile, and the caller should give up.
bool LoopbackHttpServer::pause(int ms) const
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (alive() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min(ms, kSliceMs)));
    return alive();
}

// Handles partial writes by moving on past what the socket took. The ten seconds apply to each
// wait for room, not to the whole transfer, so a slow client that keeps reading is not cut off.
bool LoopbackHttpServer::sendAll(int fd, const char *data, qint64 size) const
{
    while (size > 0) {
        const ssize_t n = sendSome(fd, data, size_t(size));
        if (n > 0) {
            data += n;
            size -= n;
            // Counts what the socket accepted, chunk size lines and other framing included, so the
            // total can exceed the body size.
            sent += n;
        } else if (n < 0 && wouldBlock()) {
            if (!waitFor(fd, POLLOUT, 10'000))
                return false;
        } else {
            return false;   // the client went away
        }
    }
    return true;
}

// Sends the bytes from `from` up to but not including `to`. The closing zero chunk is left to
// answer(), because the cut-short faults must not send it.
bool LoopbackHttpServer::sendBody(int fd, const LoopbackResponse &r, qint64 from, qint64 to) const
{
    const bool chunked = r.framing == LoopbackResponse::Framing::Chunked;
    const bool drip = r.fault == LoopbackResponse::Fault::Drip;
    QByteArray generated;
    if (r.generatedBytes >= 0) {
        // Whole lines in one block, so block k starts at a known offset.
        const qint64 lines = std::max<qint64>(1, kSendBlock / kGeneratedLine.size());
        generated = kGeneratedLine.repeated(lines);
    }
    qint64 at = from;
    while (at < to) {
        qint64 n = drip ? 1 : std::min(kSendBlock, to - at);
        const char *bytes;
        if (r.generatedBytes >= 0) {
            // The 53-byte line fits 1236 times into 64 KiB, so the block holds 65508 bytes. A body
            // of 100000 bytes goes out as 65508 from offset 0, then 34492 from offset 0 again; n
            // is cut so that no read passes the block's end.
            const qint64 offset = at % generated.size();
            n = std::min(n, generated.size() - offset);
            bytes = generated.constData() + offset;
        } else {
            bytes = r.body.constData() + at;
        }
        if (chunked) {
            // Chunk sizes are hexadecimal: a full block of 65536 bytes is announced as 10000. When
            // dripping, every byte is a chunk of its own.
            const QByteArray size = QByteArray::number(n, 16) + "\r\n";
            if (!sendAll(fd, size.constData(), size.size()))
                return false;
        }
        if (!sendAll(fd, bytes, n) || (chunked && !sendAll(fd, "\r\n", 2)))
            return false;
        at += n;
        // A client that left shows up as a failed send of a later byte.
        if (drip && at < to && !pause(r.dripIntervalMs))
            return false;
    }
    return true;
}

LoopbackHttpServer::After LoopbackHttpServer::answer(int fd, const LoopbackResponse &r, bool clientAskedClose)
{
    using Fault = LoopbackResponse::Fault;
    using Framing = LoopbackResponse::Framing;

    if (r.fault == Fault::Stall) {
        // Hold the connection open and silent until the client gives up.
        while (alive()) {
            // Whatever the client still sends is read and thrown away. A result of zero or less
            // means it has left, which frees this worker before the server's lifetime ends.
            if (waitFor(fd, POLLIN, 1000)) {
                char probe[256];
                if (recvSome(fd, probe, sizeof probe) <= 0)
                    break;
            }
        }
        return After::Close;
    }

    // Any fault ends the connection, dripping included, and a body without a length has no other
    // end mark than the close.
    const bool closing = clientAskedClose || r.fault != Fault::None || r.framing == Framing::CloseDelimited;
    QByteArray head = "HTTP/1.1 " + QByteArray::number(r.status) + ' ' + reasonFor(r.status) + "\r\n";
    for (const auto &[name, value] : r.headers)
        head += name + ": " + value + "\r\n";
    if (!r.etag.isEmpty())
        head += "ETag: " + r.etag + "\r\n";
    if (!r.lastModified.isEmpty())
        head += "Last-Modified: " + r.lastModified + "\r\n";
    // The length stated is that of the full body even when a fault cuts it short; the gap is how
    // the client can tell that the body is incomplete.
    if (r.framing == Framing::Length)
        head += "Content-Length: " + QByteArray::number(r.bodySize()) + "\r\n";
    else if (r.framing == Framing::Chunked)
        head += "Transfer-Encoding: chunked\r\n";
    if (closing)
        head += "Connection: close\r\n";
    head += "\r\n";
    if (!sendAll(fd, head.constData(), head.size()))
        return After::Close;

    const qint64 size = r.bodySize();
    const bool cutShort = r.fault == Fault::ResetMidBody || r.fault == Fault::CloseBeforeEnd
        || r.fault == Fault::CloseMidChunk;
    // Half the body, but at least one byte: 10 gives 5, and 1 gives 1, so a one-byte body is sent
    // whole. For an empty body the min() below brings the end back to 0.
    const qint64 end = cutShort ? std::max<qint64>(1, size / 2) : size;
    if (!sendBody(fd, r, 0, std::min(end, size)))
        return After::Close;
    // Needs at least two bytes left, so that half of them is at least one and still fewer than
    // announced. With a body of 10, five bytes are sent properly, then a chunk of 5 is announced
    // and 2 bytes follow.
    if (r.fault == Fault::CloseMidChunk && r.framing == Framing::Chunked && r.generatedBytes < 0 && size - end >= 2) {
        // A chunk that says it holds the rest of the body, and holds half of it.
        const qint64 rest = size - end;
        const QByteArray announce = QByteArray::number(rest, 16) + "\r\n";
        if (!sendAll(fd, announce.constData(), announce.size()) || !sendAll(fd, r.body.constData() + end, rest / 2))
            return After::Close;
    }

    if (r.fault == Fault::ResetMidBody) {
        // Linger zero turns close() into a reset instead of an orderly end.
        linger l{1, 0};
        setLinger(fd, l);
        closeSocket(fd);
        // Tells serveConnection to leave the descriptor alone: its number may already belong to
        // another connection.
        return After::AlreadyClosed;
    }
    // Returns before the final zero chunk, which would make a cut chunked body look complete.
    if (cutShort)
        return After::Close;
    if (r.framing == Framing::Chunked && !sendAll(fd, "0\r\n\r\n", 5))
        return After::Close;
    return closing ? After::Close : After::KeepOpen;
}

LoopbackHttpServer::After LoopbackHttpServer::answerNotModified(int fd, const LoopbackResponse &r,
                                                                bool clientAskedClose)
{
    // Counted before sending, so a client that has its 304 in hand also finds it in the counter.
    ++notModified;
    QByteArray head = "HTTP/1.1 304 Not Modified\r\n";
    if (!r.etag.isEmpty())
        head += "ETag: " + r.etag + "\r\n";
    if (clientAskedClose)
        head += "Connection: close\r\n";
    head += "\r\n";
    if (!sendAll(fd, head.constData(), head.size()))
        return After::Close;
    return clientAskedClose ? After::Close : After::KeepOpen;
}

namespace {

// The head's header lines as name and value, the request or status line left
// out.
template <typename Visit>
void forEachHeader(const QByteArray &head, Visit visit)
{
    const QList<QByteArray> lines = head.split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray &line = lines[i];
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && visit(line.left(colon).trimmed(), line.mid(colon + 1).trimmed()))
            return;
    }
}

} // namespace

QByteArray headerValue(const QByteArray &head, const QByteArray &name)
{
    QByteArray found;
    forEachHeader(head, [&](const QByteArray &n, const QByteArray &value) {
        if (n.compare(name, Qt::CaseInsensitive) != 0)
            return false;
        // Keeps a header that is present but empty apart from a missing one: the first gives an
        // empty, non-null array, the second a null one. Returning true ends the search, so the
        // first of several equal names wins.
        found = value.isNull() ? QByteArray("") : value;
        return true;
    });
    return found;
}

bool hasHeaderStartingWith(const QByteArray &head, const QByteArray &prefix)
{
    bool found = false;
    forEachHeader(head, [&](const QByteArray &n, const QByteArray &) {
        // Stops at the first hit; going on would let a later header overwrite the result with
        // false.
        found = n.size() >= prefix.size() && n.left(prefix.size()).compare(prefix, Qt::CaseInsensitive) == 0;
        return found;
    });
    return found;
}

QList<QByteArray> LoopbackHttpServer::requestHeads() const
{
    std::lock_guard guard(lock);
    return heads;
}

// Takes one head out of the buffer, without its closing blank line, and leaves later bytes for the
// next call. Two requests that arrive in one read are therefore both served. False ends the
// connection.
bool LoopbackHttpServer::readHead(int fd, QByteArray &buffer, QByteArray &head) const
{
    for (;;) {
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end >= 0) {
            head = buffer.left(end);
            buffer.remove(0, end + 4);   // a GET has no body
            return true;
        }
        // Checked only while no end of head is found, so the buffer grows to at most 64 KiB plus
        // one read of 4096 bytes.
        if (buffer.size() > kMaxHead)
            return false;
        char chunk[4096];
        const ssize_t n = recvSome(fd, chunk, sizeof chunk);
        if (n > 0) {
            buffer.append(chunk, n);
        } else if (n < 0 && wouldBlock()) {
            // Also limits how long a kept-alive connection may sit idle between two requests.
            if (!waitFor(fd, POLLIN, 10'000))
                return false;
        } else {
            return false;   // closed by the client, or an error
        }
    }
}

void LoopbackHttpServer::serveConnection(int fd)
{
    QByteArray buffer;
    QByteArray head;
    // Close is the right outcome if no request ever arrives. A connection that was kept open and
    // then ends in readHead is closed below as well, since only AlreadyClosed skips that.
    After after = After::Close;
    while (alive() && readHead(fd, buffer, head)) {
        // Counter and head are recorded before the answer goes out, so a test that has received
        // its reply finds the request in both.
        ++requests;
        {
            std::lock_guard guard(lock);
            heads.append(head);
        }
        const QList<QByteArray> requestLine = head.left(head.indexOf("\r\n")).split(' ');
        // "GET /a HTTP/1.1" gives /a; a request line with fewer than two parts is treated as a
        // request for /.
        const QByteArray target = requestLine.size() >= 2 ? requestLine.at(1) : QByteArray("/");
        const LoopbackResponse response = responseFor(target);
        // A response with a fault skips the 304 path, so it misbehaves even when the client's
        // validators match.
        if (response.fault == LoopbackResponse::Fault::None && validatorsMatch(head, response))
            after = answerNotModified(fd, response, hasConnectionClose(head));
        else
            after = answer(fd, response, hasConnectionClose(head));
        if (after != After::KeepOpen)
            break;
    }
    if (after != After::AlreadyClosed) {
        shutdownSending(fd);
        closeSocket(fd);
    }
}

void LoopbackHttpServer::acceptLoop()
{
    while (alive()) {
        // A quiet second is no error: the loop goes round and lets alive() decide.
        if (!waitFor(listenFd, POLLIN, 1000))
            continue;
        const int fd = acceptOne(listenFd);
        // The client may be gone between the poll and the accept; that costs one turn of the loop,
        // not the server.
        if (fd < 0)
            continue;
        ++accepted;
        std::lock_guard guard(lock);
        // Finished threads stay in the list until stop() joins them. The new worker may have to
        // wait briefly for this lock before it can record its first head.
        workers.emplace_back([this, fd] { serveConnection(fd); });
    }
}

LoopbackRefusingPort::LoopbackRefusingPort()
{
    winsock();
    // Blocking mode will do here, as nothing is ever accepted, sent or received on this socket.
    fd = openSocket(false);
    const sockaddr_in a = loopback(0);
    // If the socket or the bind fails, the port stays 0, which a test can check before using
    // url().
    if (fd >= 0 && bindTo(fd, a) == 0)
        boundPort = boundPortOf(fd);
}

LoopbackRefusingPort::~LoopbackRefusingPort()
{
    // Closing gives the port back, so the refusal holds only as long as this object lives.
    if (fd >= 0)
        closeSocket(fd);
}

QString LoopbackRefusingPort::url(const QByteArray &path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(boundPort).arg(QString::fromLatin1(path));
}
