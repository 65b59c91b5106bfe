#pragma once

#include "AlertPorts.h"
#include "CheckSettings.h"

#include <QString>
#include <QStringList>

#include <functional>

// Recorders for the alert ports. They share one journal, so a test sees the
// order of calls across the tray, the song and the pause, e.g.
//   "startSong", "showBalloon(Update,1)", "waitSeconds(5,events)".
struct AlertJournal {
    QStringList calls;
};

class RecordingTray final : public TrayPort {
public:
    explicit RecordingTray(AlertJournal &journal) : journal(journal) {}
    bool inTray() const override { return inTrayNow; }
    void showBalloon(const QString &text, const QString &title, qint32 iconValue) override
    {
        balloons.append(Balloon{text, title, iconValue});
        journal.calls.append(QStringLiteral("ShowBalloon(%1,%2)").arg(title).arg(iconValue));
    }

    struct Balloon {
        QString text;
        QString title;
        qint32 iconValue;
    };
    AlertJournal &journal;
    bool inTrayNow = false;
    QList<Balloon> balloons;
};

// Like the real song: once started it counts as playing until the test says
// it has run out.
class RecordingSong final : public SongPort {
public:
    explicit RecordingSong(AlertJournal &journal) : journal(journal) {}
    bool songPlaying() const override { return playing; }
    void startSong() override
    {
        playing = true;
        ++starts;
        journal.calls.append(QStringLiteral("StartSong"));
    }

    AlertJournal &journal;
    bool playing = false;
    int starts = 0;
};

// Returns at once; `during` runs inside the pause, where the real one would
// handle window events (timer ticks, menu commands, list edits).
class RecordingPause final : public PausePort {
public:
    explicit RecordingPause(AlertJournal &journal) : journal(journal) {}
    void waitSeconds(float seconds, bool handleEvents) override
    {
        journal.calls.append(QStringLiteral("WaitSeconds(%1,%2)")
                                 .arg(seconds)
                                 .arg(handleEvents ? QStringLiteral("events")
                                                   : QStringLiteral("no events")));
        ++pauses;
        if (during)
            during(pauses);
    }

    AlertJournal &journal;
    int pauses = 0;
    std::function<void(int pause)> during;
};

// The box states are as the options hold them: only 1 is checked, and a
// dimmed 2 counts as not checked.
class FakeCheckSettings final : public CheckSettings {
public:
    qint16 checkDelaySeconds() const override { return delaySeconds; }
    qint16 songLengthSeconds() const override { return lengthSeconds; }
    bool playSong() const override { return playSongState == 1; }
    bool showPopup() const override { return showPopupState == 1; }
    QString songFileName() const override { return songTitle; }

    qint16 delaySeconds = 0;
    qint16 lengthSeconds = 0;
    int playSongState = 1;
    int showPopupState = 1;
    QString songTitle = QStringLiteral("frostwick.wma");
};
