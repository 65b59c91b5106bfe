#pragma once

#include <QString>

// What the check cycle needs from the tray, the song, the pause and the
// options when it raises an alert. Each is implemented by its own class; the
// cycle's tests hand in recorders.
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

// The options read at alert time: the two alert check boxes and the song
// file name as it stands in its field (an edit not yet accepted included).
// States are 0 (clear), 1 (checked) and 2 (dimmed, which counts as not
// checked). Not const: reading a field of options that are not loaded loads
// them first.
class AlertOptions {
public:
    virtual ~AlertOptions() = default;
    virtual int playSongState() = 0;
    virtual int showPopupState() = 0;
    virtual QString songTitleText() = 0;
};
