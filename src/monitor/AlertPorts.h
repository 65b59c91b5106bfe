#pragma once

#include <QString>

// What the check cycle needs from the tray, the song, the pause and the
// options when it raises an alert. Each is implemented by its own class; the
// cycle's tests hand in recorders.
class TrayPort {
public:
    virtual ~TrayPort() = default;
    virtual bool InTray() const = 0;
    virtual void ShowBalloon(const QString &text, const QString &title, qint32 iconValue) = 0;
};

class SongPort {
public:
    virtual ~SongPort() = default;
    virtual bool SongPlaying() const = 0;
    virtual void StartSong() = 0;
};

class PausePort {
public:
    virtual ~PausePort() = default;
    virtual void WaitSeconds(float seconds, bool handleEvents = true) = 0;
};

// The options read at alert time: the two alert check boxes and the song
// file name as it stands in its field (an edit not yet accepted included).
// States are 0 (clear), 1 (checked) and 2 (dimmed, which counts as not
// checked). Not const: reading a field of options that are not loaded loads
// them first.
class AlertOptions {
public:
    virtual ~AlertOptions() = default;
    virtual int PlaySongState() = 0;
    virtual int ShowPopupState() = 0;
    virtual QString SongTitleText() = 0;
};
