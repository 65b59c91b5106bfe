/*
 * Creates its QMediaPlayer and audio output on first use through ready(), which setFileName() and
 * play() go through, while stop() leaves an unused player uncreated. Failures come back through
 * onError(), which keeps the text for lastError() and passes it on as a signal.
 */
#include "QtMediaPlayer.h"
#include "MediaPlayerBackend.h"

#include <QUrl>

QtMediaPlayer::QtMediaPlayer(QObject *parent) : QObject(parent) {}

QMediaPlayer &QtMediaPlayer::ready()
{
    if (!player) {
        output = std::make_unique<QAudioOutput>();
        player = std::make_unique<QMediaPlayer>();
        player->setAudioOutput(output.get());
        player->setLoops(QMediaPlayer::Once);
        connect(player.get(), &QMediaPlayer::errorOccurred, this, &QtMediaPlayer::onError);
    }
    return *player;
}

void QtMediaPlayer::setFileName(const QString &path)
{
    // Cleared before the new source is set, so a failure reported while loading is not wiped.
    errorText.clear();
    QMediaPlayer &p = ready();
    p.setSource(QUrl::fromLocalFile(path));
    p.play();
}

void QtMediaPlayer::play()
{
    ready().play();
}

void QtMediaPlayer::stop()
{
    // Nothing has played before the first song, so there is nothing to stop.
    if (!player)
        return;
    player->stop();
    player->setSource(QUrl());
}

void QtMediaPlayer::onError(QMediaPlayer::Error error, const QString &message)
{
    if (error == QMediaPlayer::NoError)
        return;
    // Error 1 without a message becomes "playback error 1", so hasError() still holds.
    errorText = message.isEmpty() ? QStringLiteral("playback error %1").arg(int(error)) : message;
    emit errorOccurred(errorText);
}

std::unique_ptr<MediaPlayer> makeMediaPlayer()
{
    return std::make_unique<QtMediaPlayer>();
}
