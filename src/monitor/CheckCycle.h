#pragma once

#include "CheckDownloads.h"
#include "SchoolStatus.h"

#include <QObject>
#include <QString>
#include <QStringList>

class LogSink;
class PausePort;
class SchoolFetcher;
class SongPort;
class StatusTables;
class TrayPort;
class WatchListView;
class CheckSettings;

// The periodic check: refreshes every watched school's posted entry, compares
// it with what the user was last told, logs the verdict and, while the window
// sits in the tray, raises the alerts.
//
// A school whose page could not be downloaded in this check has no posted
// entry, but that is not news: it gets "no information", and what the user
// was told about it stands. Only a page that arrived without the school makes
// it "no longer posted" (an answer without the anchor line is no page; see
// SchoolFetcher).
//
// Requests that arrive while a check runs. The pause after a balloon handles
// window events, so timer ticks and the menu command can reach the cycle in
// the middle of a check. They are deferred, never nested:
//   - ticks keep counting checkTicks, but a timed check that falls due does
//     not start inside the running one. If the running check is the timed
//     one, its end resets checkTicks to 0 anyway and nothing is owed. If it is
//     a menu check, the timed check runs right after it ends, and checkTicks
//     is reset when that one ends;
//   - a menu request is remembered and run right after the running check;
//     several requests during one check count as one;
//   - when a timed check and a menu request are both owed, a single check is
//     run for both, as a timed one.
// checkTicks saturates at 32767 instead of wrapping round to negative, so a
// delay of 32767 (only a hand-edited setting can hold it) never starts a timed
// check, just as the counter can never pass it.
class CheckCycle : public QObject {
    Q_OBJECT
public:
    CheckCycle(StatusTables &tables, SchoolFetcher &fetcher, const WatchListView &watchList,
               LogSink &log, const CheckSettings &settings, TrayPort &tray, SongPort &song,
               PausePort &pause, QObject *parent = nullptr);

    qint16 checkTicks() const { return ticks; }
    bool isChecking() const { return running != Kind::None; }

    // The program is ending while a check may be pausing inside it: the
    // running check stops at its next step and nothing owed runs after it.
    void abandon();

signals:
    // A check has read the page: the names of the schools it lists, for
    // choosing one to watch. Not emitted when no page was read, nor when the
    // check read none anew (its answers were 304s, or the bytes read last):
    // the names are then the ones told before.
    void pageSchoolNamesRead(const QStringList &names);
    // A check has logged its verdicts: how its downloads went. Not emitted
    // for a check the program's end cut short.
    void checkEnded(const CheckDownloads &downloads);

public slots:
    // The check timer's tick: a timed check runs on the tick after
    // checkDelaySeconds ticks have been counted, then the count starts again.
    void checkTimerTick();
    // The menu's "check now": runs a check at once, leaving checkTicks alone.
    void runCheck();

private:
    enum class Kind { None, Timed, Menu };

    void runOwedChecks(Kind first);
    void check();
    void fetchAll();
    void reportAll();
    void report(const QString &entry);
    void alert(const SchoolStatus &status);
    bool entryAt(int position, QString &entry) const;

    StatusTables &tables;
    SchoolFetcher &fetcher;
    const WatchListView &watchList;
    LogSink &log;
    const CheckSettings &settings;
    TrayPort &tray;
    SongPort &song;
    PausePort &pause;

    qint16 ticks = 0;
    Kind running = Kind::None;
    bool timedOwed = false;
    bool menuOwed = false;
    bool abandoned = false;
    int readingsNamed = 0;   // the fetcher's reading count when names were last told
};
