#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>

#include <optional>

#include <sys/un.h>

// The few calls the hand-over channel makes on Unix stream sockets. Every
// socket is non-blocking and closed on exec, every wait ends at a deadline,
// interrupted calls are repeated, and writing to a peer that has gone is an
// error rather than a SIGPIPE.
namespace UnixSocket {

// Owns one file descriptor and closes it.
class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int fd) : fd(fd) {}
    Descriptor(Descriptor &&other) noexcept : fd(other.release()) {}
    Descriptor &operator=(Descriptor &&other) noexcept;
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    ~Descriptor() { reset(); }

    int get() const { return fd; }
    bool isValid() const { return fd >= 0; }
    int release();
    void reset();

private:
    int fd = -1;
};

// The address of the socket at `path`; nothing when the path is too long.
std::optional<sockaddr_un> addressOf(const QString &path);

// A new stream socket; invalid on failure, with errno set.
Descriptor open();

// Connects to the listener at `address`; false when nothing listens there or
// the connection is not made by the deadline.
bool connectTo(const Descriptor &socket, const sockaddr_un &address, QDeadlineTimer deadline);

// Waits until `socket` is ready for `events` (poll's), or has failed.
bool waitFor(const Descriptor &socket, short events, QDeadlineTimer deadline);

// Sends all of `bytes` by the deadline.
bool sendAll(const Descriptor &socket, const QByteArray &bytes, QDeadlineTimer deadline);

// Sends what the socket takes now, without waiting; false unless all of it.
bool sendNow(const Descriptor &socket, const QByteArray &bytes);

// Reads up to the first line end, or `limit` bytes, or the end of the stream,
// whichever comes first, by the deadline.
QByteArray receiveLine(const Descriptor &socket, int limit, QDeadlineTimer deadline);

// What has arrived, at most `limit` bytes, without waiting. Nothing when
// nothing has; `ended` tells when the peer closed or the socket failed.
QByteArray receiveNow(const Descriptor &socket, int limit, bool &ended);

// True when the peer's process runs as the user this process runs as.
bool peerIsThisUser(const Descriptor &socket);

} // namespace UnixSocket
