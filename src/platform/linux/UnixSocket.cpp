/*
 * Wraps the socket calls so that waiting is kept in one place: the calls themselves return at
 * once, and connectTo(), sendAll() and receiveLine() go to waitFor() when the socket is not ready.
 * Descriptor carries ownership of the socket; the other functions only borrow it and never close
 * it. sendNow() and receiveNow() do not wait, which suits code running in an event loop.
 */
#include "UnixSocket.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace UnixSocket {

Descriptor &Descriptor::operator=(Descriptor &&other) noexcept
{
    // Without this check, assigning a descriptor to itself would close it and leave -1.
    if (this != &other) {
        reset();
        fd = other.release();
    }
    return *this;
}

// The caller must close the returned descriptor; this object no longer will.
int Descriptor::release()
{
    const int taken = fd;
    fd = -1;
    return taken;
}

void Descriptor::reset()
{
    // Not repeated on EINTR: on Linux the descriptor is closed either way.
    if (fd >= 0)
        ::close(fd);
    // Marks it as closed, so a second reset() or the destructor cannot close a number the system
    // has since given to another file.
    fd = -1;
}

std::optional<sockaddr_un> addressOf(const QString &path)
{
    const QByteArray encoded = QFile::encodeName(path);
    sockaddr_un address {};
    // The encoded bytes count, not the characters, and one byte stays free for the terminating
    // zero: a 108-byte sun_path takes at most 107. An empty path is refused too.
    if (encoded.isEmpty() || size_t(encoded.size()) >= sizeof address.sun_path)
        return std::nullopt;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, encoded.constData(), size_t(encoded.size()));
    return address;
}

Descriptor open()
{
    return Descriptor(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
}

bool connectTo(const Descriptor &socket, const sockaddr_un &address, QDeadlineTimer deadline)
{
    if (::connect(socket.get(), reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0)
        return true;
    // A full backlog (EAGAIN) or no listener: the caller asks again later.
    if (errno != EINPROGRESS && errno != EINTR)
        return false;
    if (!waitFor(socket, POLLOUT, deadline))
        return false;
    // Being writable only means the attempt is over; SO_ERROR tells whether it succeeded.
    int failure = 0;
    socklen_t length = sizeof failure;
    return ::getsockopt(socket.get(), SOL_SOCKET, SO_ERROR, &failure, &length) == 0 && failure == 0;
}

bool waitFor(const Descriptor &socket, short events, QDeadlineTimer deadline)
{
    for (;;) {
        pollfd waited {socket.get(), events, 0};
        // The remaining time is worked out anew each round, so interruptions do not lengthen the
        // wait. A deadline already past gives 0, which still checks the socket once.
        const int ready = ::poll(&waited, 1, int(deadline.remainingTime()));
        if (ready > 0)
            return true;
        if (ready == 0 || errno != EINTR)
            return false;
    }
}

bool sendAll(const Descriptor &socket, const QByteArray &bytes, QDeadlineTimer deadline)
{
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        // A send may take only part: after 10 of 25 bytes, the next round offers the last 15. The
        // deadline counts only while the socket is full.
        const ssize_t now = ::send(socket.get(), bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
        if (now >= 0)
            sent += now;
        else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            if (!waitFor(socket, POLLOUT, deadline))
                return false;
        } else if (errno != EINTR)
            return false;
    }
    return true;
}

bool sendNow(const Descriptor &socket, const QByteArray &bytes)
{
    for (;;) {
        const ssize_t now = ::send(socket.get(), bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL);
        if (now >= 0 || errno != EINTR)
            return now == bytes.size();
    }
}

// Running out of time is not reported: what has arrived so far is returned, perhaps without a line
// end, so the caller must check the content. Bytes after the line end may be included.
QByteArray receiveLine(const Descriptor &socket, int limit, QDeadlineTimer deadline)
{
    QByteArray received;
    bool ended = false;
    while (!ended && !received.contains('\n') && received.size() < limit) {
        const QByteArray now = receiveNow(socket, limit - int(received.size()), ended);
        received += now;
        if (now.isEmpty() && !ended && !waitFor(socket, POLLIN, deadline))
            break;
    }
    return received;
}

// `ended` is written only when no bytes are returned, so the caller sets it to false first.
// `limit` must be above 0, since a zero-length read would look like a closed peer.
QByteArray receiveNow(const Descriptor &socket, int limit, bool &ended)
{
    QByteArray buffer(limit, Qt::Uninitialized);
    for (;;) {
        const ssize_t now = ::recv(socket.get(), buffer.data(), size_t(limit), 0);
        if (now > 0) {
            buffer.truncate(now);
            return buffer;
        }
        if (now < 0 && errno == EINTR)
            continue;
        ended = now == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
        return {};
    }
}

bool peerIsThisUser(const Descriptor &socket)
{
    ucred peer {};
    socklen_t length = sizeof peer;
    return ::getsockopt(socket.get(), SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && length == sizeof peer
        && peer.uid == ::getuid();
}

} // namespace UnixSocket
