#include "platform/MediaPlayerQt.h"

#include <QUrl>

namespace {

// Media Foundation is given the song as an open file rather than by its
// address: Wine's Media Foundation opens no file by the address Qt makes for
// it, and a byte stream is read the same way on every Windows. GStreamer
// keeps the address: its own file source reads on its streaming thread,
// where an open file would be read on the window's thread (as Media
// Foundation reads it), so a busy window could starve the song.
#ifdef Q_OS_WIN
constexpr bool songAsOpenFile = true;
#else
constexpr bool songAsOpenFile = false;
#endif

} // namespace

QtMediaPlayer::QtMediaPlayer(QObject *parent) : QObject(parent) {}

QtMediaPlayer::~QtMediaPlayer()
{
    // The player goes first, so it never reads from a file already gone.
    player.reset();
    releaseSongFile();
}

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
    errorText.clear();
    QMediaPlayer &p = ready();
    setSource(p, path);
    p.play();
}

void QtMediaPlayer::setSource(QMediaPlayer &p, const QString &path)
{
    const QUrl url = QUrl::fromLocalFile(path);
    if (!songAsOpenFile) {
        p.setSource(url);
        return;
    }
    p.setSource(QUrl());
    releaseSongFile();
    auto *file = new QFile(path);
    if (!file->open(QIODevice::ReadOnly)) {
        const QString reason = file->errorString();
        delete file;
        fail(QStringLiteral("cannot open %1: %2").arg(path, reason));
        return;
    }
    songFile = file;
    // The address still tells Media Foundation the kind of file by its
    // extension; nothing is opened by it.
    p.setSourceDevice(songFile, url);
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
    releaseSongFile();
}

void QtMediaPlayer::releaseSongFile()
{
    if (!songFile)
        return;
    // Closed now, so the file is free at once; deleted later, after the back
    // end's own wrapper of it, which may still have a read queued.
    songFile->close();
    songFile->deleteLater();
    songFile = nullptr;
}

void QtMediaPlayer::fail(const QString &message)
{
    errorText = message;
    emit errorOccurred(errorText);
}

void QtMediaPlayer::onError(QMediaPlayer::Error error, const QString &message)
{
    if (error == QMediaPlayer::NoError)
        return;
    fail(message.isEmpty() ? QStringLiteral("playback error %1").arg(int(error)) : message);
}
