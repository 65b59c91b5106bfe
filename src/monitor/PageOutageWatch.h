#pragma once

#include "CheckDownloads.h"

#include <QObject>
#include <QString>

class CheckSettings;
class Clock;
class TrayPort;

// A watcher that cannot see the page looks just like one with no news: its
// log fills with red lines nobody reads while it sits in the tray. When every
// download of every check has failed for OutageMs on end, one balloon says
// so, with the reason; when a page arrives again after it, one more says that.
//
// The span runs from the first check that saw nothing, whatever the window
// did meanwhile; the balloon is due at the first check past it that finds the
// window in the tray with balloons switched on, and is shown once per outage.
// The balloon of the page's return follows only a balloon of its loss. A
// single download that brings the page ends the outage; a check that asked
// for nothing (an empty watch list) neither ends nor extends it. Never the
// song, never a pause: nothing else about the check changes.
class PageOutageWatch : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 OutageMs = 30 * 60 * 1000;
    static constexpr qint32 OutageIcon = 2;   // warning
    static constexpr qint32 BackIcon = 1;     // information

    static QString outageTitle();   // "Frostwick cannot reach the closings page"
    static QString backTitle();
    static QString backText();
    // "Reason: " and the trouble in a few plain words.
    static QString outageText(CheckDownloads::Trouble trouble);

    PageOutageWatch(const Clock &clock, const TrayPort &tray, const CheckSettings &settings, QObject *parent = nullptr);

public slots:
    void checkEnded(const CheckDownloads &downloads);

signals:
    void balloonDue(const QString &text, const QString &title, qint32 iconValue);

private:
    void pageMissed(CheckDownloads::Trouble trouble);
    void pageSeen();
    bool balloonsReachUser() const;

    const Clock &clock;
    const TrayPort &tray;
    const CheckSettings &settings;
    bool missing = false;
    qint64 missingSinceMs = 0;
    bool told = false;
};
