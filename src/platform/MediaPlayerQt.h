#pragma once

#include "platform/MediaPlayer.h"

#include <QAudioOutput>
#include <QFile>
#include <QMediaPlayer>
#include <QObject>

#include <memory>

// The song player over QMediaPlayer at the audio output's default volume.
// Like the player it stands in for, it starts a file as soon as it is given
// one and plays it once. Stopping also lets go of the file and the sound
// device, so nothing stays corked in the sound server and the song file is
// not held open.
class QtMediaPlayer final : public QObject, public MediaPlayer {
    Q_OBJECT
public:
    explicit QtMediaPlayer(QObject *parent = nullptr);
    ~QtMediaPlayer() override;

    void setFileName(const QString &path) override;
    void play() override;
    void stop() override;

    // The last playback failure since the last file name, for diagnostics and
    // tests; the program itself goes on as if the song played.
    bool hasError() const { return !errorText.isEmpty(); }
    QString lastError() const { return errorText; }
    QMediaPlayer::PlaybackState playbackState() const
    {
        return player ? player->playbackState() : QMediaPlayer::StoppedState;
    }

signals:
    void errorOccurred(const QString &message);

private:
    QMediaPlayer &ready();
    void setSource(QMediaPlayer &p, const QString &path);
    void releaseSongFile();
    void fail(const QString &message);
    void onError(QMediaPlayer::Error error, const QString &message);

    // Where the song is handed over as an open file (see setSource), the
    // file the player reads; declared before the player, which must not
    // outlive it.
    QFile *songFile = nullptr;
    // The output is declared first so that it outlives the player using it.
    std::unique_ptr<QAudioOutput> output;
    std::unique_ptr<QMediaPlayer> player;
    QString errorText;
};
