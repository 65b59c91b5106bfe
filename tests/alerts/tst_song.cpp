/*
 * Checks when a song starts and on which tick it stops. Each test drives a song alert wired to a
 * recording player and fake settings, and mostly calls the ticks by hand, so a minute of song
 * takes no time. The count rises by one per tick, and the song ends once it passes the length set
 * at that moment, which also resets the count and stops the timer. The last test leaves the
 * ticking to the real timer.
 */
#include "AlertFakes.h"
#include "RecordingAlerts.h"

#include "SongAlert.h"
#include "Tray.h"
#include "CheckSettings.h"

#include <QDir>
#include <QTest>

namespace {

const QString Folder = QStringLiteral("/opt/frostwick");

struct SongRig {
    RecordingPlayer player;
    FakeCheckSettings settings;
    // Built from the player and settings, so it has to be declared after them.
    SongAlert song{player, settings, [] { return Folder; }};

    explicit SongRig(qint16 length = 60) { settings.lengthSeconds = length; }

    // The alert step's rule: a song only when none is playing.
    void alert()
    {
        if (!song.songPlaying())
            song.startSong();
    }
    // Calls the tick directly. The event loop does not run in between, so the one-second timer
    // adds no ticks of its own.
    void ticks(int n)
    {
        for (int i = 0; i < n; ++i)
            song.stopTimerTick();
    }
};

} // namespace

class SongTest : public QObject {
    Q_OBJECT
private slots:
    void startPlaysFileFromProgramFolder();
    void songStopsOnTheTickAfterItsLength_data();
    void songStopsOnTheTickAfterItsLength();
    void oneSongAtATimeAndEachGetsFullLength();
    void newLengthAppliesFromNextTick_data();
    void newLengthAppliesFromNextTick();
    void topOfRangeLengthStillEnds();
    void restoringTheWindowLeavesTheSongPlaying();
    void stopTimerDrivesTheTicks();
};

void SongTest::startPlaysFileFromProgramFolder()
{
    SongRig rig;
    QVERIFY(!rig.song.songPlaying());
    QVERIFY(!rig.song.stopTimerActive());
    QCOMPARE(rig.song.stopTimer().interval(), 1000);
    QCOMPARE(rig.song.songTicks(), qint16(0));

    rig.song.startSong();

    // Joined the platform's way: the program's folder is a native path.
    QCOMPARE(rig.player.calls, (QStringList{"setFileName " + Folder + QDir::separator() + "frostwick.wma", "play"}));
    QVERIFY(rig.song.songPlaying());
    QVERIFY(rig.song.stopTimerActive());

    // The file name is read from the options at the moment the song starts.
    rig.ticks(61);
    rig.settings.songTitle = QStringLiteral("other song.mp3");
    // Drops the first song's calls, so that the first entry is the new song's file name.
    rig.player.calls.clear();
    rig.song.startSong();
    QCOMPARE(rig.player.calls.first(), "setFileName " + Folder + QDir::separator() + "other song.mp3");
}

void SongTest::songStopsOnTheTickAfterItsLength_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("stopTick");

    // Ten ticks bring the count to 10, which is not yet over the length; the eleventh is.
    QTest::newRow("10 seconds") << 10 << 11;
    QTest::newRow("default 60") << 60 << 61;
    QTest::newRow("zero") << 0 << 1;
    // Behaves like zero: the first tick's count of 1 is already over.
    QTest::newRow("negative") << -5 << 1;
    QTest::newRow("most negative") << -32768 << 1;
    QTest::newRow("options maximum") << 500 << 501;
}

void SongTest::songStopsOnTheTickAfterItsLength()
{
    QFETCH(int, length);
    QFETCH(int, stopTick);
    SongRig rig{qint16(length)};
    rig.song.startSong();

    // Stops one tick short, to show the song does not end early.
    rig.ticks(stopTick - 1);
    QVERIFY(rig.song.songPlaying());
    QVERIFY(rig.song.stopTimerActive());
    QCOMPARE(rig.song.songTicks(), qint16(stopTick - 1));
    QCOMPARE(rig.player.count("stop"), 0);

    rig.ticks(1);
    QVERIFY(!rig.song.songPlaying());
    QVERIFY(!rig.song.stopTimerActive());
    QCOMPARE(rig.song.songTicks(), qint16(0));
    QCOMPARE(rig.player.count("stop"), 1);
}

void SongTest::oneSongAtATimeAndEachGetsFullLength()
{
    SongRig rig(10);

    // Two alerts in one check, and one in the next check while still playing.
    rig.alert();
    rig.alert();
    rig.ticks(5);
    rig.alert();
    QCOMPARE(rig.player.count("setFileName"), 1);

    // 5 + 6 = 11, the first tick over 10. Had the alert at tick 5 restarted the count, the song
    // would still be playing.
    rig.ticks(6);
    QVERIFY(!rig.song.songPlaying());

    // News after the stop starts the song again, counted from zero.
    rig.alert();
    QCOMPARE(rig.player.count("setFileName"), 2);
    rig.ticks(10);
    QVERIFY(rig.song.songPlaying());
    rig.ticks(1);
    QVERIFY(!rig.song.songPlaying());
    QCOMPARE(rig.player.count("stop"), 2);
}

void SongTest::newLengthAppliesFromNextTick_data()
{
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("ticksBefore");
    QTest::addColumn<int>("after");
    QTest::addColumn<int>("moreTicksToStop");

    QTest::newRow("shortened below the count") << 10 << 5 << 3 << 1;
    // Five ticks are counted, so 6, 7 and 8 still play and the fourth further tick, 9, passes the
    // new length.
    QTest::newRow("shortened above the count") << 60 << 5 << 8 << 4;
    QTest::newRow("lengthened") << 3 << 2 << 10 << 9;
}

void SongTest::newLengthAppliesFromNextTick()
{
    QFETCH(int, before);
    QFETCH(int, ticksBefore);
    QFETCH(int, after);
    QFETCH(int, moreTicksToStop);
    SongRig rig{qint16(before)};
    rig.song.startSong();
    rig.ticks(ticksBefore);

    // Only the settings change and the song is not told, so the length has to be read afresh at
    // each tick.
    rig.settings.lengthSeconds = qint16(after);

    rig.ticks(moreTicksToStop - 1);
    QVERIFY(rig.song.songPlaying());
    rig.ticks(1);
    QVERIFY(!rig.song.songPlaying());
}

void SongTest::topOfRangeLengthStillEnds()
{
    SongRig rig(32767);
    rig.song.startSong();

    // A count over 32767 does not fit in a qint16, so this length cannot end one tick late like
    // the others: it ends on tick 32767 itself.
    rig.ticks(32766);
    QVERIFY(rig.song.songPlaying());
    QCOMPARE(rig.song.songTicks(), qint16(32766));

    rig.ticks(1);
    QVERIFY(!rig.song.songPlaying());
    QVERIFY(!rig.song.stopTimerActive());
    QCOMPARE(rig.song.songTicks(), qint16(0));
    QCOMPARE(rig.player.count("stop"), 1);
}

void SongTest::restoringTheWindowLeavesTheSongPlaying()
{
    SongRig rig(10);
    RecordingTrayIcon area;
    RecordingWindow window;
    Tray tray(area, window);
    tray.sendToTray();
    rig.alert();
    rig.ticks(4);

    area.doubleClick();

    QVERIFY(!tray.inTray());
    QVERIFY(rig.song.songPlaying());
    QVERIFY(rig.song.stopTimerActive());
    QCOMPARE(rig.player.count("stop"), 0);
    // 4 + 7 = 11, the usual stop tick for a length of 10, so restoring the window neither reset
    // nor held up the count.
    rig.ticks(7);
    QVERIFY(!rig.song.songPlaying());
}

void SongTest::stopTimerDrivesTheTicks()
{
    // A zero length ends on the first timer tick, about a second away, well inside the five-second
    // limit. The waiting check runs the event loop that the timer needs.
    SongRig rig(0);
    rig.song.startSong();
    QTRY_VERIFY_WITH_TIMEOUT(!rig.song.songPlaying(), 5000);
    QCOMPARE(rig.player.count("stop"), 1);
    QVERIFY(!rig.song.stopTimerActive());
}

QTEST_GUILESS_MAIN(SongTest)
#include "tst_song.moc"
