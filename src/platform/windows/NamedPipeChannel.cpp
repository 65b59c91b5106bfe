/*
 * Answers and asks one question over a local pipe: is another copy listening, and will it take
 * over. One side calls listen() and then serves connections from the event loop through answer(),
 * which raises asked() for a matching request. The other side calls ask(), which blocks for a
 * bounded time and needs no event loop. Both must build the channel from the same folder and key
 * to meet.
 */
#include "NamedPipeChannel.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QLocalSocket>

NamedPipeChannel::NamedPipeChannel(const QString &pipeName_, QObject *parent)
    : HandOverChannel(parent), pipeName(pipeName_)
{
    connect(&server, &QLocalServer::newConnection, this, &NamedPipeChannel::answer);
}

NamedPipeChannel::~NamedPipeChannel()
{
    server.close();
}

bool NamedPipeChannel::listen()
{
    QLocalServer::removeServer(pipeName);
    // Socket options take effect when the server starts listening, so this must come before
    // listen().
    server.setSocketOptions(QLocalServer::UserAccessOption);
    return server.listen(pipeName);
}

QString NamedPipeChannel::errorString() const
{
    return pipeName + QStringLiteral(": ") + server.errorString();
}

bool NamedPipeChannel::ask()
{
    QLocalSocket socket;
    socket.connectToServer(pipeName);
    if (!socket.waitForConnected(ConnectMs))
        return false;
    socket.write(Request);
    if (!socket.waitForBytesWritten(WriteMs))
        return false;
    QByteArray reply;
    // One deadline covers the whole reply, so an answer arriving in pieces cannot stretch the
    // wait.
    const QDeadlineTimer deadline(AnswerMs);
    while (!reply.contains('\n') && !deadline.hasExpired() && socket.waitForReadyRead(int(deadline.remainingTime())))
        reply += socket.readAll();
    return reply == Answer;
}

void NamedPipeChannel::answer()
{
    const QByteArray request(Request);
    while (QLocalSocket *socket = server.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket, request] {
            if (!socket->canReadLine())
                return;
            // The length cap keeps a longer line from being read whole; it simply compares
            // unequal.
            if (socket->readLine(request.size() + 1) == request) {
                // Directly connected slots finish before the answer is written.
                emit asked();
                socket->write(Answer);
                socket->flush();
            }
            // Pending bytes are still sent before the socket closes, and the disconnect then
            // deletes it.
            socket->disconnectFromServer();
        });
    }
}

std::unique_ptr<HandOverChannel> makeHandOverChannel(const QString &runtimeFolder, const QString &key)
{
    // Hashing gives a fixed-length name without characters from the path: 10 for the prefix plus
    // 32 hex digits.
    const QByteArray where = (runtimeFolder + u'|' + key).toUtf8();
    const QString hash = QString::fromLatin1(QCryptographicHash::hash(where, QCryptographicHash::Sha256).toHex().left(32));
    return std::make_unique<NamedPipeChannel>(QStringLiteral("frostwick-") + hash);
}
