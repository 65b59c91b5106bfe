/*
 * Runs whole check cycles against fakes and compares the log, the alert calls and the status
 * tables with expected values. Each test builds a fresh Rig, posts entries as a page, runs checks
 * directly or by timer ticks, and reads back what the recorders hold. Known statuses carry over
 * from one check to the next within a Rig, so the order of posts and checks in a test is part of
 * what it asserts. Tests of the alert pause hook a callback into it, which runs while the check is
 * still going and asks for checks, ticks the timer or edits the watch list.
 */
#include "FakePageSource.h"
#include "FakeWatchList.h"
#include "MonitorTestHelpers.h"
#include "RecordingAlerts.h"
#include "RecordingLog.h"
#include "CheckCycle.h"
#include "SchoolFetcher.h"
#include "StatusTables.h"
#include "CheckSettings.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// checksLogged() counts log lines equal to this text, so the timer tests see no checks at all if
// the cycle words its opening line differently.
const QString Checking = QStringLiteral("Checking the status of your Schools.");
const QString Address = QStringLiteral("http://127.0.0.1:1/closings/index.html");

// Logged for a school that has neither an entry on the page nor a status told earlier, and also
// when its download failed.
QString noInfo(const QString &e) { return "No information available at this time for " + e + "."; }
QString noNews(const QString &e) { return "No new information available at this time for " + e + "."; }
// Logged once, by the check that finds a known school missing from a page that did arrive. That
// check forgets the school, so the next one gives noInfo() instead.
QString gone(const QString &e) { return "There is no longer information posted for " + e + "."; }

// The four log lines under a heading of news, in the order the cycle writes them. Each is a label
// and a value joined; the colour test sees them as two segments.
QStringList details(const PageEntry &e)
{
    return {"School Name: " + e.name, "School Location: " + e.town, "School Status: " + e.status,
            "Update Time: " + e.time};
}

// Only the status varies between calls, so two posts of this school differ in nothing but the
// field that decides what is news.
PageEntry lincoln(const QString &status = QStringLiteral("Closed"))
{
    return {QStringLiteral("Lincoln Elementary"), QStringLiteral("Riverton"), status, QStringLiteral("6:05 AM")};
}

PageEntry riverton(const QString &status = QStringLiteral("Delayed 2 Hours"))
{
    return {QStringLiteral("Riverton High"), QStringLiteral("Riverton"), status, QStringLiteral("5:40 AM")};
}

// Everything a check cycle talks to, with recorders in place of the window.
struct Rig {
    explicit Rig(QStringList watched = {}) : watch(std::move(watched))
    {
        // The timer tests count on this 60: the check comes with tick 61, not with tick 60.
        settings.delaySeconds = 60;
        settings.lengthSeconds = 60;
    }

    // Replaces the whole page, so a school left out of `entries` is missing from the next check
    // on.
    void post(const QList<PageEntry> &entries) { source.page = closingsPage(entries); }

    // The log of one check, with the entries the check made and nothing else.
    QStringList checkOnce()
    {
        // Checks asked for during a pause run before runCheck() returns, so their lines end up in
        // the returned list too.
        log.clear();
        cycle.runCheck();
        return log.texts();
    }

    // Calls the tick handler directly, so no real time passes, and a check that falls due runs
    // inside this loop.
    void ticks(int n)
    {
        for (int i = 0; i < n; ++i)
            cycle.checkTimerTick();
    }

    int checksLogged() const { return int(log.texts().count(Checking)); }

    // Members are constructed in the order they stand here. What a constructor is passed has to
    // come above it, which puts `journal` before the three alert recorders and `cycle` last.
    StatusTables tables;
    FakePageSource source;
    FakeWatchList watch;
    RecordingLog log;
    FakeCheckSettings settings;
    // One journal shared by song, tray and pause, so that tests can compare the order of calls
    // across all three.
    AlertJournal journal;
    RecordingTray tray{journal};
    RecordingSong song{journal};
    RecordingPause pause{journal};
    SchoolFetcher fetcher{tables, source, Address};
    CheckCycle cycle{tables, fetcher, watch, log, settings, tray, song, pause};
};

// The calls for one piece of news in the tray while no song plays: the song starts first, then the
// balloon shows, then the pause that handles events.
const QStringList OneAlert = {"StartSong", "ShowBalloon(Update,1)", "WaitSeconds(5,events)"};

} // namespace

// QTest runs the private slots as tests and takes a slot ending in `_data` as the table for the
// slot of the same name. Each test or row builds its own Rig, so nothing leaks from one into the
// next.
class TestCheckCycle : public QObject {
    Q_OBJECT
private slots:
    void emptyWatchListOnlyAnnouncesTheCheck()
    {
        Rig rig;
        rig.post({lincoln()});
        QCOMPARE(rig.checkOnce(), QStringList{Checking});
        QCOMPARE(rig.source.calls(), 0);

        rig.log.clear();
        // With the delay at 60, the 61st tick starts one check, which leaves the tick count at 0
        // even though there was nothing to look up.
        rig.ticks(61);
        QCOMPARE(rig.log.texts(), QStringList{Checking});
        QCOMPARE(rig.cycle.checkTicks(), 0);
    }

    // The names come out of the page the check read, once per check; with
    // nothing watched no page is read, and no names are told.
    void schoolNamesOfTheCheckedPage()
    {
        // Watched in the opposite order to the page: the expected names follow the page, and
        // include a school nobody watches, with its double space kept.
        Rig rig({"Riverton High", "Lincoln Elementary"});
        QSignalSpy names(&rig.cycle, &CheckCycle::pageSchoolNamesRead);
        rig.post({lincoln(), riverton(), {QStringLiteral("Oak  Hill"), QStringLiteral("Oakdale"), QStringLiteral("Closed"),
                                          QStringLiteral("6:00 AM")}});
        rig.checkOnce();
        QCOMPARE(names.count(), 1);
        QCOMPARE(names.at(0).at(0).toStringList(),
                 (QStringList{"Lincoln Elementary", "Riverton High", "Oak  Hill"}));
        // Each watched school has its own download, yet the unchanged page is read only once for
        // both.
        QCOMPARE(rig.fetcher.pageReadings(), 1);

        Rig nothingWatched;
        QSignalSpy none(&nothingWatched.cycle, &CheckCycle::pageSchoolNamesRead);
        nothingWatched.post({lincoln()});
        nothingWatched.checkOnce();
        QCOMPARE(none.count(), 0);
    }

    // One school through its whole life: first sight is news, the same status is not, a changed
    // status is an update, a missing entry is told once and then gives no information, and a
    // return counts as news again.
    void verdictsAcrossSuccessiveChecks()
    {
        Rig rig({"Lincoln Elementary"});
        const QString name = QStringLiteral("Lincoln Elementary");

        rig.post({lincoln("Closed")});
        QCOMPARE(rig.checkOnce(), QStringList({Checking, "New Information!"}) + details(lincoln("Closed")));
        QCOMPARE(rig.checkOnce(), QStringList({Checking, noNews(name)}));

        // A new time or town alone is no news.
        rig.post({{name, "Riverton Center", "Closed", "7:15 AM"}});
        QCOMPARE(rig.checkOnce(), QStringList({Checking, noNews(name)}));

        rig.post({lincoln("Delayed 2 Hours")});
        QCOMPARE(rig.checkOnce(), QStringList({Checking, "Update!"}) + details(lincoln("Delayed 2 Hours")));
        const std::optional<qsizetype> k = rig.tables.findKnown(name);
        QVERIFY(k);
        // The update has to replace the stored status, since the next check compares against it.
        QCOMPARE(rig.tables.knownStatuses()[*k].status, QStringLiteral("Delayed 2 Hours"));

        rig.post({lincoln("DELAYED 2 Hours")});   // letter case alone is a change
        QCOMPARE(rig.checkOnce(), QStringList({Checking, "Update!"}) + details(lincoln("DELAYED 2 Hours")));

        rig.post({riverton()});
        QCOMPARE(rig.checkOnce(), QStringList({Checking, gone(name)}));
        // Forgetting the status here is what makes the next check say noInfo() rather than gone()
        // a second time, and the later return new information rather than an update.
        QCOMPARE(rig.tables.findKnown(name), std::nullopt);
        QCOMPARE(rig.checkOnce(), QStringList({Checking, noInfo(name)}));

        rig.post({lincoln("Closed")});   // back after vanishing: news again
        QCOMPARE(rig.checkOnce(), QStringList({Checking, "New Information!"}) + details(lincoln("Closed")));
    }

    void entriesAreColouredAsTheyShouldBe()
    {
        Rig rig({"Lincoln Elementary", "Riverton High"});
        rig.post({lincoln()});
        rig.checkOnce();
        const QList<LogSegments> &e = rig.log.entries;
        // Seven entries: the opening line (0), the heading (1), four details (2 to 5) and the line
        // for the school not on the page (6).
        QCOMPARE(e.size(), 7);
        QCOMPARE(e[0].size(), 1);
        QCOMPARE(e[0][0].colour, LogColour::Green);
        QCOMPARE(e[1].size(), 1);
        QCOMPARE(e[1][0].colour, LogColour::Green);   // New Information!
        for (int i = 2; i < 6; ++i) {
            QCOMPARE(e[i].size(), 2);
            QCOMPARE(e[i][0].colour, LogColour::Green);
            QCOMPARE(e[i][1].colour, LogColour::Yellow);
        }
        QCOMPARE(e[2][0].text, QStringLiteral("School Name: "));
        QCOMPARE(e[2][1].text, QStringLiteral("Lincoln Elementary"));
        QCOMPARE(e[6].size(), 1);
        QCOMPARE(e[6][0].colour, LogColour::Red);
        QCOMPARE(e[6][0].text, noInfo("Riverton High"));
    }

    void oneDownloadPerWatchedSchool()
    {
        // Five entries, of which " " and "" are skipped, leaving three downloads. The two-space
        // name stands last, so its message closes the log.
        Rig rig({"Lincoln Elementary", " ", "", "Riverton High", "  "});
        rig.post({lincoln(), riverton()});
        const QStringList log = rig.checkOnce();
        // The empty and one-space entries are skipped; two spaces are a name.
        QCOMPARE(rig.source.calls(), 3);
        QCOMPARE(rig.source.requests, QStringList(3, Address));
        QCOMPARE(log.count("New Information!"), 2);
        QCOMPARE(log.last(), noInfo("  "));
    }

    // A failed download says nothing about the school: the posted record is
    // gone, but what the user was last told stands, so the page coming back
    // unchanged is no news and never alerts; one that no longer lists the
    // school still says so.
    void failedDownloadKeepsWhatTheUserWasTold()
    {
        Rig rig({"Lincoln Elementary"});
        const QString name = QStringLiteral("Lincoln Elementary");
        // In the tray news would alert, so an empty journal further down proves that the returning
        // page was not taken for news.
        rig.tray.inTrayNow = true;
        rig.post({lincoln()});
        rig.checkOnce();
        // The first report did alert. Its calls are dropped so that the later look at the journal
        // covers only the failure and the recovery.
        rig.journal.calls.clear();

        rig.source.page.clear();   // what a failed download gives
        QCOMPARE(rig.checkOnce(), QStringList({Checking, noInfo(name)}));
        QCOMPARE(rig.tables.findCurrent(name), std::nullopt);
        QVERIFY(rig.tables.findKnown(name).has_value());
        QCOMPARE(rig.checkOnce(), QStringList({Checking, noInfo(name)}));

        rig.post({lincoln()});
        QCOMPARE(rig.checkOnce(), QStringList({Checking, noNews(name)}));
        QVERIFY(rig.journal.calls.isEmpty());

        rig.post({riverton()});
        QCOMPARE(rig.checkOnce(), QStringList({Checking, gone(name)}));
        QCOMPARE(rig.tables.findKnown(name), std::nullopt);
    }

    // The mark follows the latest fetch that touched the record: entries
    // differing only in letter case share it.
    void failedDownloadMarksEveryCaseOfTheName()
    {
        // The first check makes calls 1 and 2, the second makes 3 and 4. Call 3 gets the page but
        // no line in lower case; call 4 gets no page. The later failure decides for both
        // spellings, so neither is told that the school is gone.
        Rig rig({"lincoln elementary", "Lincoln Elementary"});
        rig.post({lincoln()});
        rig.checkOnce();   // told once, under the page's spelling
        QVERIFY(rig.tables.findKnown("lincoln elementary").has_value());
        // The second entry's download fails, taking the record both share.
        rig.source.onOpen = [&](int call) {
            if (call == 4)
                rig.source.page.clear();
        };
        QCOMPARE(rig.checkOnce(), QStringList({Checking, noInfo("lincoln elementary"), noInfo("Lincoln Elementary")}));
        QVERIFY(rig.tables.findKnown("Lincoln Elementary").has_value());
    }

    void entriesDifferingInCase_data()
    {
        QTest::addColumn<QStringList>("watched");
        QTest::addColumn<QStringList>("expected");
        // All downloads of a check come before its first verdict, and the page is searched by
        // exact case while the record is shared by both spellings. Here the second download misses
        // and takes away the record the first one made, so both entries find nothing.
        QTest::newRow("exact first")
            << QStringList{"Lincoln Elementary", "lincoln elementary"}
            << QStringList{Checking, noInfo("Lincoln Elementary"), noInfo("lincoln elementary")};
        // The miss comes first and the hit second, so the record survives. The first entry then
        // reports it as news, and the second finds it already told.
        QTest::newRow("lower case first")
            << QStringList{"lincoln elementary", "Lincoln Elementary"}
            << (QStringList{Checking, "New Information!"} + details(lincoln())
                + QStringList{noNews("Lincoln Elementary")});
    }

    void entriesDifferingInCase()
    {
        QFETCH(QStringList, watched);
        QFETCH(QStringList, expected);
        Rig rig(watched);
        rig.post({lincoln()});
        QCOMPARE(rig.checkOnce(), expected);
    }

    void spacesInWatchedNames_data()
    {
        QTest::addColumn<QString>("watched");
        QTest::addColumn<QString>("posted");
        // Three ways to the same answer: the line is found but recorded with one space, so looking
        // up two spaces misses it; in the other two rows the page line itself differs from the
        // watched name.
        QTest::newRow("two spaces watched, two posted") << "Lincoln  Elementary" << "Lincoln  Elementary";
        QTest::newRow("one space watched, two posted") << "Lincoln Elementary" << "Lincoln  Elementary";
        QTest::newRow("two spaces watched, one posted") << "Lincoln  Elementary" << "Lincoln Elementary";
    }

    // A page line is found only by the exact name, and is recorded with its
    // double spaces collapsed, so a name with two spaces never finds its own
    // record: no information, at every check.
    void spacesInWatchedNames()
    {
        QFETCH(QString, watched);
        QFETCH(QString, posted);
        Rig rig({watched});
        rig.post({{posted, "Riverton", "Closed", "6:05 AM"}});
        for (int check = 0; check < 2; ++check)
            QCOMPARE(rig.checkOnce(), QStringList({Checking, noInfo(watched)}));
    }

    void schoolAddedBackKeepsWhatWasReported()
    {
        Rig rig({"Lincoln Elementary"});
        rig.post({lincoln()});
        rig.checkOnce();
        // A check with the school off the list leaves its told status alone, so putting it back
        // with an unchanged page is no news.
        rig.watch.entries.clear();
        rig.checkOnce();
        rig.watch.entries = {"Lincoln Elementary"};
        QCOMPARE(rig.checkOnce(), QStringList({Checking, noNews("Lincoln Elementary")}));
    }

    void timedChecksStartOnTheTickAfterTheDelay()
    {
        // The count may reach the delay without a check; only the tick after that starts one and
        // returns the count to 0. A period is therefore 61 ticks for a delay of 60, and 11 for a
        // delay of 10.
        Rig rig;
        rig.ticks(60);
        QCOMPARE(rig.checksLogged(), 0);
        QCOMPARE(rig.cycle.checkTicks(), 60);
        rig.ticks(1);
        QCOMPARE(rig.checksLogged(), 1);
        QCOMPARE(rig.cycle.checkTicks(), 0);
        rig.ticks(60);
        QCOMPARE(rig.checksLogged(), 1);
        rig.ticks(1);
        QCOMPARE(rig.checksLogged(), 2);

        rig.settings.delaySeconds = 10;   // a new delay applies from the next tick
        rig.ticks(11);
        QCOMPARE(rig.checksLogged(), 3);
    }

    void menuCheckDoesNotMoveTheTimedOnes()
    {
        Rig rig;
        rig.ticks(61);
        rig.ticks(30);
        // A requested check leaves the count at 30. The timed one still comes 31 ticks later, as
        // if nothing had run in between.
        rig.cycle.runCheck();
        QCOMPARE(rig.checksLogged(), 2);
        QCOMPARE(rig.cycle.checkTicks(), 30);
        rig.ticks(30);
        QCOMPARE(rig.checksLogged(), 2);
        rig.ticks(1);
        QCOMPARE(rig.checksLogged(), 3);
    }

    void tickCountSaturates()
    {
        Rig rig;
        rig.settings.delaySeconds = 32767;
        // The count is a qint16 that stops at 32767. It never passes an equal delay, so no check
        // starts; if it wrapped instead, it would turn negative after tick 32767.
        rig.ticks(40000);
        QCOMPARE(rig.cycle.checkTicks(), qint16(32767));
        QCOMPARE(rig.checksLogged(), 0);

        // The held count is now above the delay, so a single tick is enough.
        rig.settings.delaySeconds = 32766;
        rig.ticks(1);
        QCOMPARE(rig.checksLogged(), 1);
        QCOMPARE(rig.cycle.checkTicks(), 0);
    }

    void newsOnScreenNeverAlerts()
    {
        // `inTrayNow` is left untouched, which stands for the window on screen. Both a first
        // report and an update pass without a call to the journal.
        Rig rig({"Lincoln Elementary"});
        rig.post({lincoln("Closed")});
        rig.checkOnce();
        rig.post({lincoln("Delayed 2 Hours")});
        rig.checkOnce();
        QVERIFY(rig.journal.calls.isEmpty());
    }

    void alertsInTheTrayFollowEachNews()
    {
        // Alder Hill is watched but not posted, so it gets a log line and no alert. The second
        // balloon finds the song already playing and does not start it again.
        Rig rig({"Lincoln Elementary", "Alder Hill", "Riverton High"});
        rig.tray.inTrayNow = true;
        rig.post({lincoln(), riverton()});
        rig.checkOnce();
        // One song for the check; every balloon followed by its pause.
        QCOMPARE(rig.journal.calls, QStringList({"StartSong", "ShowBalloon(Update,1)", "WaitSeconds(5,events)",
                                                 "ShowBalloon(Update,1)", "WaitSeconds(5,events)"}));
        QCOMPARE(rig.tray.balloons[0].text,
                 QStringLiteral("School Name: Lincoln Elementary\r\nSchool Location: Riverton\r\n"
                                "School Status: Closed\r\nUpdate Time: 6:05 AM"));
        QCOMPARE(rig.tray.balloons[1].title, QStringLiteral("Update"));
        QCOMPARE(rig.tray.balloons[1].iconValue, 1);
        QVERIFY(rig.tray.balloons[1].text.startsWith("School Name: Riverton High\r\n"));

        // No news: no alert. News after the song ran out: the song again.
        rig.journal.calls.clear();
        rig.checkOnce();
        QVERIFY(rig.journal.calls.isEmpty());
        // Stands for the song having ended; `starts` counts over the life of the rig, hence 2
        // below.
        rig.song.playing = false;
        rig.post({lincoln("Delayed 2 Hours"), riverton()});
        rig.checkOnce();
        QCOMPARE(rig.journal.calls, OneAlert);
        QCOMPARE(rig.song.starts, 2);
    }

    void alertSteps_data()
    {
        QTest::addColumn<int>("playSong");
        QTest::addColumn<int>("showPopup");
        QTest::addColumn<bool>("songPlaying");
        QTest::addColumn<QStringList>("expected");
        // Only state 1 switches a step on; 0 and the dimmed state 2 both leave it out. The pause
        // belongs to the balloon, so without a balloon there is none.
        QTest::newRow("both on") << 1 << 1 << false << OneAlert;
        QTest::newRow("song already playing") << 1 << 1 << true
                                              << QStringList{"ShowBalloon(Update,1)", "WaitSeconds(5,events)"};
        QTest::newRow("song off") << 0 << 1 << false
                                  << QStringList{"ShowBalloon(Update,1)", "WaitSeconds(5,events)"};
        QTest::newRow("song dimmed") << 2 << 1 << false
                                     << QStringList{"ShowBalloon(Update,1)", "WaitSeconds(5,events)"};
        QTest::newRow("popup off: no pause") << 1 << 0 << false << QStringList{"StartSong"};
        QTest::newRow("popup dimmed") << 1 << 2 << false << QStringList{"StartSong"};
        QTest::newRow("both off") << 0 << 0 << false << QStringList{};
    }

    void alertSteps()
    {
        QFETCH(int, playSong);
        QFETCH(int, showPopup);
        QFETCH(bool, songPlaying);
        QFETCH(QStringList, expected);
        Rig rig({"Lincoln Elementary"});
        rig.tray.inTrayNow = true;
        rig.settings.playSongState = playSong;
        rig.settings.showPopupState = showPopup;
        rig.song.playing = songPlaying;
        rig.post({lincoln()});
        rig.checkOnce();
        QCOMPARE(rig.journal.calls, expected);
    }

    // The pause handles window events; what arrives there must not start a
    // check inside the running one.
    void menuRequestsDuringAPauseRunOnceAfterTheCheck()
    {
        Rig rig({"Lincoln Elementary", "Riverton High"});
        rig.tray.inTrayNow = true;
        rig.post({lincoln(), riverton()});
        // Two requests at the first pause merge into one further check. That check finds no news,
        // so it has no pause of its own.
        rig.pause.during = [&](int pause) {
            QVERIFY(rig.cycle.isChecking());
            if (pause == 1) {
                rig.cycle.runCheck();
                rig.cycle.runCheck();
            }
        };
        const QStringList log = rig.checkOnce();
        // The first check reported both schools before the second began.
        const QStringList expected = QStringList({Checking, "New Information!"}) + details(lincoln())
            + QStringList({"New Information!"}) + details(riverton())
            + QStringList({Checking, noNews("Lincoln Elementary"), noNews("Riverton High")});
        QCOMPARE(log, expected);
        QVERIFY(!rig.cycle.isChecking());
    }

    void ticksDuringATimedCheckDoNotStartAnother()
    {
        Rig rig({"Lincoln Elementary"});
        rig.tray.inTrayNow = true;
        rig.post({lincoln()});
        // These ticks land inside the timed check. Were the count reset before the check instead
        // of after it, it would end at 5.
        rig.pause.during = [&](int) { rig.ticks(5); };
        rig.ticks(61);
        QCOMPARE(rig.checksLogged(), 1);
        QCOMPARE(rig.cycle.checkTicks(), 0);   // reset after the whole check
    }

    void timedCheckDueDuringAMenuCheckRunsRightAfter()
    {
        Rig rig({"Lincoln Elementary"});
        rig.tray.inTrayNow = true;
        rig.post({lincoln()});
        // 58 ticks plus the 5 inside the pause make 63, past the delay of 60. The timed check has
        // to wait for the running one and then follows at once.
        rig.ticks(58);
        rig.pause.during = [&](int) { rig.ticks(5); };   // the delay runs out inside the pause
        rig.cycle.runCheck();
        QCOMPARE(rig.checksLogged(), 2);
        QCOMPARE(rig.cycle.checkTicks(), 0);
    }

    void bothOwedGiveOneTimedCheck()
    {
        Rig rig({"Lincoln Elementary"});
        rig.tray.inTrayNow = true;
        rig.post({lincoln()});
        rig.ticks(60);
        rig.pause.during = [&](int) {
            rig.cycle.runCheck();
            rig.ticks(3);
        };
        rig.cycle.runCheck();
        QCOMPARE(rig.checksLogged(), 2);
        // A requested check would leave the count alone, so the 0 shows that the one extra check
        // ran as the timed one and settled both.
        QCOMPARE(rig.cycle.checkTicks(), 0);
    }

    // Entries are read by position: a removal during a pause shifts the rest
    // of the list under the running pass, and positions past the end are
    // skipped.
    void watchListShrinkingDuringAPause()
    {
        // After the first report the list is Riverton High, Alder Hill. The pass goes on at
        // position 1, which is now Alder Hill, and position 2 no longer exists.
        Rig rig({"Lincoln Elementary", "Riverton High", "Alder Hill"});
        rig.tray.inTrayNow = true;
        rig.post({lincoln(), riverton(), {"Alder Hill", "Dover", "Open", "5:00 AM"}});
        rig.pause.during = [&](int pause) {
            if (pause == 1)
                rig.watch.entries.removeFirst();
        };
        const QStringList log = rig.checkOnce();
        QCOMPARE(log.count("New Information!"), 2);
        QVERIFY(log.contains("School Name: Lincoln Elementary"));
        QVERIFY(log.contains("School Name: Alder Hill"));
        QVERIFY(!log.contains("School Name: Riverton High"));

        // This check reports Riverton High, so all three are known and the next post is an update
        // for each.
        rig.watch.entries = {"Lincoln Elementary", "Riverton High", "Alder Hill"};
        rig.checkOnce();
        rig.post({lincoln("Delayed"), riverton("Closed"), {"Alder Hill", "Dover", "Closed", "5:00 AM"}});
        // All three statuses have changed, so only the emptied list can keep the other two out of
        // the log.
        rig.pause.during = [&](int) { rig.watch.entries.clear(); };
        QCOMPARE(rig.checkOnce(), QStringList({Checking, "Update!"}) + details(lincoln("Delayed")));
    }
};

// Starts the tests with a core application and no GUI. The moc output is included below because
// the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestCheckCycle)
#include "tst_checkcycle.moc"
