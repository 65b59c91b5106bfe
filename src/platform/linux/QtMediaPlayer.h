#pragma once

#include "MediaPlayer.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QObject>

#include <memory>

// The song player over QMediaPlayer at the audio output's default volume.
// Like the player it stands in for, it starts a file as soon as it is given
// one and plays it once. Stopping also lets go of the file and the sound
// device, so nothing stays corked in the sound server.
class QtMediaPlayer final : public QObject, public MediaPlayer {
    Q_OBJECT
public:
    explicit QtMediaPlayer(QObject *parent = nullptr);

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
    void onError(QMediaPlayer::Error error, const QString &message);

    // The output is declared first so that it outlives the player using it.
    std::unique_ptr<QAudioOutput> output;
    std::unique_ptr<QMediaPlayer> player;
    QString errorText;
};
