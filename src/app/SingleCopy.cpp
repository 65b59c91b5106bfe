#include "SingleCopy.h"
#include "HandOverChannel.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QThread>

namespace {

// How long a second start keeps trying to reach the copy that holds the lock;
// that copy may still be starting, before it listens.
constexpr int HandOverMs = 5000;

// The same folder however it is reached (through a link, with "..").
QString keyFor(const QString &listFolder)
{
    const QFileInfo info(listFolder);
    const QString canonical = info.canonicalFilePath();
    const QByteArray path = (canonical.isEmpty() ? info.absoluteFilePath() : canonical).toUtf8();
    return QString::fromLatin1(QCryptographicHash::hash(path, QCryptographicHash::Sha256).toHex().left(32));
}

QString lockFileFor(const QString &runtimeFolder, const QString &key)
{
    return runtimeFolder.isEmpty() ? QString() : runtimeFolder + QStringLiteral("/frostwick-") + key + QStringLiteral(".lock");
}

} // namespace

SingleCopy::SingleCopy(const QString &listFolder, const QString &runtimeFolder_, QObject *parent)
    : QObject(parent), runtimeFolder(runtimeFolder_), key(keyFor(listFolder)), lock(lockFileFor(runtimeFolder_, key)),
      channel(makeHandOverChannel(runtimeFolder_, key))
{
    // Only a lock whose process is gone is stale: a copy that has run for
    // days keeps its list.
    lock.setStaleLockTime(0);
    connect(channel.get(), &HandOverChannel::asked, this, &SingleCopy::raiseRequested);
}

SingleCopy::~SingleCopy() = default;

SingleCopy::Claim SingleCopy::claim()
{
    if (runtimeFolder.isEmpty() || !QDir(runtimeFolder).exists())
        return Claim::Unguarded;
    const QDeadlineTimer deadline(HandOverMs);
    for (;;) {
        if (lock.tryLock(0)) {
            // Holding the lock, this copy is the only one that may replace
            // what a crashed copy left listening.
            if (!channel->listen())
                qWarning("Frostwick: cannot listen for later starts: %s", qPrintable(channel->errorString()));
            return Claim::First;
        }
        if (lock.error() != QLockFile::LockFailedError)
            return Claim::Unguarded;
        if (channel->ask())
            return Claim::Handed;
        if (deadline.hasExpired())
            return Claim::NotAnswering;
        QThread::msleep(100);
    }
}
