/*
 * Lets a later start of the program reach the one already running. The running side calls
 * listen(); a notifier then leads to acceptWaiting(), which gives each connection its own
 * PendingRequest, and that emits asked() and answers once the right line has come in. The other
 * side calls ask(), which connects, sends the request and blocks until the answer or a deadline.
 * The listening side depends on the event loop, so ask() gets no answer from a listener living in
 * the same thread.
 */
#include "UnixSocketChannel.h"

#include <QFile>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <functional>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Enough for the request and a little more: a longer first line is not it.
constexpr int RequestLimit = 64;

// One connection to the listener, from its arrival until it has asked and
// been answered, has closed, or has had its time.
class PendingRequest final : public QObject {
public:
    // The notifier takes its descriptor from the member, as the parameter of the same name has
    // been moved from by then.
    PendingRequest(UnixSocket::Descriptor socket, const QByteArray &request, const QByteArray &answer,
                   std::function<void()> onAsked, int timeoutMs, QObject *parent)
        : QObject(parent), socket(std::move(socket)), request(request), answer(answer), onAsked(std::move(onAsked)),
          readable(this->socket.get(), QSocketNotifier::Read)
    {
        connect(&readable, &QSocketNotifier::activated, this, &PendingRequest::read);
        QTimer::singleShot(timeoutMs, this, &PendingRequest::finish);
    }

private:
    void read()
    {
        bool ended = false;
        // Asks only for what still fits: with 20 bytes held, at most 44 more.
        received += UnixSocket::receiveNow(socket, RequestLimit - int(received.size()), ended);
        const qsizetype lineEnd = received.indexOf('\n');
        if (lineEnd >= 0) {
            // The line end is part of the comparison, so the request has to end with one to match.
            if (received.left(lineEnd + 1) == request) {
                // The signal goes out before the answer, so an asker that gets the answer knows
                // asked() was emitted.
                onAsked();
                UnixSocket::sendNow(socket, answer);
            }
            finish();
        } else if (ended || received.size() >= RequestLimit) {
            finish();
        }
    }

    // The notifier is switched off before its descriptor closes. Deletion is deferred because
    // read() runs from a signal of the notifier, which is a member of this object.
    void finish()
    {
        readable.setEnabled(false);
        socket.reset();
        deleteLater();
    }

    // Declared before `readable`, which is built from its descriptor.
    UnixSocket::Descriptor socket;
    const QByteArray request;
    const QByteArray answer;
    const std::function<void()> onAsked;
    QSocketNotifier readable;
    QByteArray received;
};

} // namespace

UnixSocketChannel::UnixSocketChannel(const QString &socketPath_, QObject *parent)
    : HandOverChannel(parent), socketPath(socketPath_)
{
}

UnixSocketChannel::~UnixSocketChannel()
{
    close();
}

bool UnixSocketChannel::listen()
{
    close();
    const auto address = UnixSocket::addressOf(socketPath);
    if (!address) {
        error = socketPath + QStringLiteral(": the path is too long for a socket");
        return false;
    }
    UnixSocket::Descriptor socket = UnixSocket::open();
    if (!socket.isValid())
        return fail("socket");
    const QByteArray path = QFile::encodeName(socketPath);
    // A socket left by a listener that is gone is in the way.
    if (::unlink(path.constData()) != 0 && errno != ENOENT)
        return fail("unlink");
    if (::bind(socket.get(), reinterpret_cast<const sockaddr *>(&*address), sizeof *address) != 0)
        return fail("bind");
    // The mode is narrowed before listening starts, as no connection can be made until then.
    if (::chmod(path.constData(), S_IRUSR | S_IWUSR) != 0 || ::listen(socket.get(), SOMAXCONN) != 0) {
        // unlink() may change errno, and fail() must report the first failure.
        const int why = errno;
        ::unlink(path.constData());
        errno = why;
        return fail("listen");
    }
    // Kept only once everything has worked; until then the local descriptor closes itself on each
    // failing return.
    listener = std::move(socket);
    incoming = std::make_unique<QSocketNotifier>(listener.get(), QSocketNotifier::Read);
    connect(incoming.get(), &QSocketNotifier::activated, this, &UnixSocketChannel::acceptWaiting);
    return true;
}

QString UnixSocketChannel::errorString() const
{
    return error;
}

bool UnixSocketChannel::ask()
{
    const auto address = UnixSocket::addressOf(socketPath);
    const UnixSocket::Descriptor socket = UnixSocket::open();
    // Each step has its own deadline, so the whole call can last about the sum of the three.
    if (!address || !socket.isValid() || !UnixSocket::connectTo(socket, *address, QDeadlineTimer(ConnectMs))
        || !UnixSocket::sendAll(socket, Request, QDeadlineTimer(WriteMs)))
        return false;
    const QByteArray answer(Answer);
    // One byte of room beyond the answer lets a longer reply show up as a mismatch.
    return UnixSocket::receiveLine(socket, int(answer.size()) + 1, QDeadlineTimer(AnswerMs)) == answer;
}

// Reads errno, so it has to follow the failed call directly. Gives text such as "<path>: bind:
// Permission denied".
bool UnixSocketChannel::fail(const char *what)
{
    error = socketPath + QStringLiteral(": ") + QLatin1String(what) + QStringLiteral(": ")
        + QString::fromLocal8Bit(std::strerror(errno));
    return false;
}

void UnixSocketChannel::acceptWaiting()
{
    // Takes all waiting connections in one go until accept4() has no more to give. One that was
    // aborted while queued does not hold up those behind it.
    for (;;) {
        UnixSocket::Descriptor socket(::accept4(listener.get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
        if (!socket.isValid()) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            return;
        }
        if (!UnixSocket::peerIsThisUser(socket))
            continue;
        // Deletes itself when finished, or goes with the channel as its child.
        new PendingRequest(std::move(socket), Request, Answer, [this] { emit asked(); }, AnswerMs, this);
    }
}

void UnixSocketChannel::close()
{
    // A channel that only asks has no listener, and returning here keeps it from removing the
    // socket file of the one that does.
    if (!listener.isValid())
        return;
    incoming.reset();
    listener.reset();
    // Gone with the listener, as a later start expects.
    ::unlink(QFile::encodeName(socketPath).constData());
}

// Both sides must pass the same folder and key to meet at the same socket.
std::unique_ptr<HandOverChannel> makeHandOverChannel(const QString &runtimeFolder, const QString &key)
{
    return std::make_unique<UnixSocketChannel>(runtimeFolder + QStringLiteral("/frostwick-") + key
                                               + QStringLiteral(".socket"));
}
