#include "CheckCycle.h"

#include "AlertPorts.h"
#include "DetailLines.h"
#include "LogSegment.h"
#include "SchoolFetcher.h"
#include "StatusTables.h"
#include "WatchListView.h"
#include "CheckSettings.h"
#include "FreedMemory.h"

#include <limits>

namespace {

// Entries that are exactly empty or exactly one space are placeholders, not
// schools: neither fetched nor reported.
bool isPlaceholder(const QString &entry)
{
    return entry.isEmpty() || entry == QLatin1String(" ");
}

LogSegments one(LogColour colour, const QString &text)
{
    return {LogSegment{colour, text}};
}

} // namespace

CheckCycle::CheckCycle(StatusTables &tables, SchoolFetcher &fetcher, const WatchListView &watchList,
                       LogSink &log, const CheckSettings &settings, TrayPort &tray, SongPort &song,
                       PausePort &pause, QObject *parent)
    : QObject(parent), tables(tables), fetcher(fetcher), watchList(watchList), log(log),
      settings(settings), tray(tray), song(song), pause(pause)
{
}

void CheckCycle::checkTimerTick()
{
    if (ticks < std::numeric_limits<qint16>::max())
        ++ticks;
    if (settings.checkDelaySeconds() >= ticks)
        return;
    if (running == Kind::Menu)
        timedOwed = true;
    if (running != Kind::None || abandoned)
        return;
    runOwedChecks(Kind::Timed);
}

void CheckCycle::abandon()
{
    abandoned = true;
    timedOwed = false;
    menuOwed = false;
}

void CheckCycle::runCheck()
{
    if (abandoned)
        return;
    if (running != Kind::None) {
        menuOwed = true;
        return;
    }
    runOwedChecks(Kind::Menu);
}

void CheckCycle::runOwedChecks(Kind first)
{
    Kind next = first;
    while (next != Kind::None) {
        running = next;
        check();
        if (next == Kind::Timed)
            ticks = 0;
        running = Kind::None;

        // A timed check answers an owed menu request as well.
        if (timedOwed)
            next = Kind::Timed;
        else if (menuOwed)
            next = Kind::Menu;
        else
            next = Kind::None;
        timedOwed = false;
        menuOwed = false;
    }
    // The names come from the reading the check made, before it goes. An
    // unchanged page gives the same names, and working them out of a
    // 10,000-entry page again costs as much as the rest of such a check.
    if (fetcher.pageReadings() != readingsNamed) {
        if (std::optional<QStringList> names = fetcher.pageSchoolNames()) {
            readingsNamed = fetcher.pageReadings();
            emit pageSchoolNamesRead(*names);
        }
    }
    // The check is over, and so is any that was owed: its page-sized buffers
    // go back to the system instead of holding the idle program at its peak
    // size. (Only the outermost request gets here; one that arrives while a
    // check pauses is owed, not nested.)
    if (fetcher.releaseBuffer())
        FreedMemory::giveBack();
}

void CheckCycle::check()
{
    log.logEntry(one(LogColour::Green, QStringLiteral("Checking the status of your Schools.")));
    fetchAll();
    reportAll();
    if (!abandoned)
        emit checkEnded(fetcher.downloads());
}

// The watch list can change while a pass pauses after a balloon; entries are
// read by position each time, and a position that has fallen off the end of
// the list counts as an empty entry.
bool CheckCycle::entryAt(int position, QString &entry) const
{
    if (abandoned || position >= watchList.count())
        return false;
    entry = watchList.entry(position);
    return !isPlaceholder(entry);
}

void CheckCycle::fetchAll()
{
    fetcher.beginCheck();
    const int count = watchList.count();
    QString entry;
    for (int i = 0; i < count; ++i) {
        if (entryAt(i, entry))
            fetcher.fetchSchool(entry);
    }
}

void CheckCycle::reportAll()
{
    const int count = watchList.count();
    QString entry;
    for (int i = 0; i < count; ++i) {
        if (entryAt(i, entry))
            report(entry);
    }
}

void CheckCycle::report(const QString &entry)
{
    const std::optional<qsizetype> c = tables.findCurrent(entry);
    const std::optional<qsizetype> k = tables.findKnown(entry);

    if (!c) {
        // A page that could not be had says nothing about the school: what
        // the user was last told stands, and the next good page is compared
        // with it.
        if (!k || fetcher.downloadFailed(entry)) {
            log.logEntry(one(LogColour::Red,
                             QStringLiteral("No information available at this time for ") + entry
                                 + QLatin1Char('.')));
        } else {
            log.logEntry(one(LogColour::Red,
                             QStringLiteral("There is no longer information posted for ") + entry
                                 + QLatin1Char('.')));
            tables.removeKnown(entry);
        }
        return;
    }

    // A copy: the tables may be touched while the alert pauses.
    const SchoolStatus posted = tables.currentStatuses()[*c];
    QString heading;
    if (!k) {
        heading = QStringLiteral("New Information!");
    } else if (posted.status == tables.knownStatuses()[*k].status) {
        log.logEntry(one(LogColour::Red,
                         QStringLiteral("No new information available at this time for ") + entry
                             + QLatin1Char('.')));
        return;
    } else {
        heading = QStringLiteral("Update!");
        tables.removeKnown(entry);
    }
    tables.addKnown(KnownStatus{posted.name, posted.status});
    log.logEntry(one(LogColour::Green, heading));
    DetailLines::log(log, posted);
    alert(posted);
}

void CheckCycle::alert(const SchoolStatus &status)
{
    if (!tray.inTray())
        return;
    // One song at a time: one already playing is neither restarted nor queued.
    if (!song.songPlaying() && settings.playSong())
        song.startSong();
    if (!settings.showPopup())
        return;
    tray.showBalloon(DetailLines::text(status), QStringLiteral("Update"), 1);
    pause.waitSeconds(5, true);
}
