#include "SingleCopy.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QThread>

namespace {

const QByteArray RaiseRequest = "raise\n";
const QByteArray RaiseAnswer = "raised\n";
// How long a second start keeps trying to reach the copy that holds the lock;
// that copy may still be starting, before it listens.
constexpr int HandOverMs = 5000;

QString hashed(const QString &text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex().left(32));
}

// The same folder however it is reached (through a link, with "..").
QString keyFor(const QString &listFolder)
{
    const QFileInfo info(listFolder);
    const QString canonical = info.canonicalFilePath();
    return hashed(canonical.isEmpty() ? info.absoluteFilePath() : canonical);
}

QString lockFileFor(const QString &runtimeFolder, const QString &key)
{
    return runtimeFolder.isEmpty() ? QString() : runtimeFolder + QStringLiteral("/frostwick-") + key + QStringLiteral(".lock");
}

} // namespace

SingleCopy::SingleCopy(const QString &listFolder, const QString &runtimeFolder_, QObject *parent)
    : QObject(parent), runtimeFolder(runtimeFolder_), key(keyFor(listFolder)), lock(lockFileFor(runtimeFolder_, key))
{
#ifdef Q_OS_WIN
    // A pipe name, not a path; the runtime folder is the user's own, so it
    // keeps users on one machine apart.
    name = QStringLiteral("frostwick-") + hashed(runtimeFolder + u'|' + key);
#else
    name = runtimeFolder + QStringLiteral("/frostwick-") + key + QStringLiteral(".socket");
#endif
    // Only a lock whose process is gone is stale: a copy that has run for
    // days keeps its list.
    lock.setStaleLockTime(0);
    connect(&server, &QLocalServer::newConnection, this, &SingleCopy::answer);
}

SingleCopy::~SingleCopy()
{
    server.close();
}

SingleCopy::Claim SingleCopy::claim()
{
    if (runtimeFolder.isEmpty() || !QDir(runtimeFolder).exists())
        return Claim::Unguarded;
    const QDeadlineTimer deadline(HandOverMs);
    for (;;) {
        if (lock.tryLock(0)) {
            if (!listen())
                qWarning("Frostwick: cannot listen on %s: %s", qPrintable(name), qPrintable(server.errorString()));
            return Claim::First;
        }
        if (lock.error() != QLockFile::LockFailedError)
            return Claim::Unguarded;
        if (askRunningCopy())
            return Claim::Handed;
        if (deadline.hasExpired())
            return Claim::NotAnswering;
        QThread::msleep(100);
    }
}

bool SingleCopy::listen()
{
    // A socket left by a crashed copy is in the way; holding the lock, this
    // copy is the only one that may remove it.
    QLocalServer::removeServer(name);
    server.setSocketOptions(QLocalServer::UserAccessOption);
    return server.listen(name);
}

bool SingleCopy::askRunningCopy()
{
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(1000))
        return false;
    socket.write(RaiseRequest);
    if (!socket.waitForBytesWritten(1000))
        return false;
    QByteArray reply;
    const QDeadlineTimer deadline(2000);
    while (!reply.contains('\n') && !deadline.hasExpired() && socket.waitForReadyRead(int(deadline.remainingTime())))
        reply += socket.readAll();
    return reply == RaiseAnswer;
}

void SingleCopy::answer()
{
    while (QLocalSocket *socket = server.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine())
                return;
            if (socket->readLine(RaiseRequest.size() + 1) == RaiseRequest) {
                emit raiseRequested();
                socket->write(RaiseAnswer);
                socket->flush();
            }
            socket->disconnectFromServer();
        });
    }
}
