#include "platform/MediaPlayerQt.h"

#include <QUrl>

QtMediaPlayer::QtMediaPlayer(QObject *parent) : QObject(parent)
{
    player.setAudioOutput(&output);
    player.setLoops(QMediaPlayer::Once);
    connect(&player, &QMediaPlayer::errorOccurred, this, &QtMediaPlayer::onError);
}

void QtMediaPlayer::setFileName(const QString &path)
{
    errorText.clear();
    player.setSource(QUrl::fromLocalFile(path));
    player.play();
}

void QtMediaPlayer::play()
{
    player.play();
}

void QtMediaPlayer::stop()
{
    player.stop();
    player.setSource(QUrl());
}

void QtMediaPlayer::onError(QMediaPlayer::Error error, const QString &message)
{
    if (error == QMediaPlayer::NoError)
        return;
    errorText = message.isEmpty() ? QStringLiteral("playback error %1").arg(int(error)) : message;
    emit errorOccurred(errorText);
}
