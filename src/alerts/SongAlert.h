#pragma once

#include "AlertPorts.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

class MediaPlayer;
class CheckSettings;

// The alert song: started by the check cycle, stopped by its own stopTimer
// once the song length in effect has passed. Only one song plays at a time;
// songPlaying() stays set until the timer has run out, even when the file
// ended earlier or could not be played at all.
class SongAlert final : public QObject, public SongPort {
    Q_OBJECT
public:
    static constexpr int StopTimerIntervalMs = 1000;

    // Gives the folder the song file lies in (the program folder in the
    // program; a test folder in tests).
    using FolderProvider = std::function<QString()>;

    // `player` and `settings` must outlive the alert. The song
    // length is read from `settings` at every tick, so a newly accepted length
    // applies from the next tick on.
    SongAlert(MediaPlayer &player, const CheckSettings &settings,
              FolderProvider folder = defaultFolder, QObject *parent = nullptr);

    bool songPlaying() const override { return playing; }
    void startSong() override;
    void stopTimerTick();

    qint16 songTicks() const { return ticks; }
    bool stopTimerActive() const { return timer.isActive(); }
    const QTimer &stopTimer() const { return timer; }

    // The path startSong plays: the folder, the separator and the song file
    // name as the settings give it at this moment.
    QString songPath();

    static QString defaultFolder();

private:
    bool lengthPassed() const;
    void endSong();

    MediaPlayer &player;
    const CheckSettings &settings;
    FolderProvider folder;
    QTimer timer;
    bool playing = false;
    qint16 ticks = 0;
};
