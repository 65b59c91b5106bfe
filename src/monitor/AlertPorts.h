#pragma once

#include <QString>

// What the check cycle needs from the tray, the song and the pause when
// it raises an alert. Each is implemented by its own class; the cycle's
// tests hand in recorders.
class TrayPort {
public:
    virtual ~TrayPort() = default;
    virtual bool inTray() const = 0;
    virtual void showBalloon(const QString &text, const QString &title, qint32 iconValue) = 0;
};

class SongPort {
public:
    virtual ~SongPort() = default;
    virtual bool songPlaying() const = 0;
    virtual void startSong() = 0;
};

class PausePort {
public:
    virtual ~PausePort() = default;
    virtual void waitSeconds(float seconds, bool handleEvents = true) = 0;
};
