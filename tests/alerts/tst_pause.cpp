/*
 * Checks how long a pause sleeps and how often it lets events run. Most tests pair a fake clock
 * with a fake pump that totals the sleep and counts event rounds, so seconds pass without real
 * waiting. The last test uses the real clock and pump.
 */
#include "Pause.h"

#include "FakeClock.h"
#include "Clock.h"
#include "EventPump.h"

#include <QList>
#include <QTest>
#include <QTimer>

class PauseTest : public QObject {
    Q_OBJECT
private slots:
    void handledPauseSleepsInStepsUntilTimeIsUp_data();
    void handledPauseSleepsInStepsUntilTimeIsUp();
    void eventsAreHandledAfterEachStep();
    void unhandledPauseSleepsOnce_data();
    void unhandledPauseSleepsOnce();
    void realPauseHandlesPendingTimers();
};

void PauseTest::handledPauseSleepsInStepsUntilTimeIsUp_data()
{
    QTest::addColumn<QTime>("start");
    QTest::addColumn<float>("seconds");
    QTest::addColumn<int>("sleptMs");
    QTest::addColumn<QTime>("end");

    QTest::newRow("five seconds") << QTime(9, 0) << 5.0f << 5000 << QTime(9, 0, 5);
    // The end, 00:00:03, is a smaller time of day than the start, so a plain "now is before the
    // end" check would stop at once.
    QTest::newRow("across midnight") << QTime(23, 59, 58) << 5.0f << 5000 << QTime(0, 0, 3);
    QTest::newRow("ends on midnight") << QTime(23, 59, 55) << 5.0f << 5000 << QTime(0, 0, 0);
    // Steps are 100 ms and are not cut short: 250 ms is still unreached at 200, so a third whole
    // step ends at 300.
    QTest::newRow("part of a step") << QTime(9, 0) << 0.25f << 300 << QTime(9, 0, 0, 300);
    QTest::newRow("nothing") << QTime(9, 0) << 0.0f << 0 << QTime(9, 0);
    QTest::newRow("negative") << QTime(9, 0) << -3.0f << 0 << QTime(9, 0);
}

void PauseTest::handledPauseSleepsInStepsUntilTimeIsUp()
{
    QFETCH(QTime, start);
    QFETCH(float, seconds);
    QFETCH(int, sleptMs);
    QFETCH(QTime, end);
    FakeClock clock(start);
    FakeEventPump pump(clock);
    Pause pause(clock, pump);

    pause.waitSeconds(seconds);

    QCOMPARE(pump.sleptMs, sleptMs);
    QCOMPARE(pump.eventRounds, sleptMs / Pause::StepMs);
    QCOMPARE(clock.now, end);
}

void PauseTest::eventsAreHandledAfterEachStep()
{
    // Midnight falls after the second step, so the wrap comes in mid-pause.
    FakeClock clock(QTime(23, 59, 59, 800));
    FakeEventPump pump(clock);
    Pause pause(clock, pump);
    QList<int> sleptAtEvents;
    // Notes the total slept at each event round; a round before the first sleep would add a 0.
    pump.onEvents = [&] { sleptAtEvents.append(pump.sleptMs); };

    pause.waitSeconds(1.0f);

    QList<int> expected;
    for (int ms = 100; ms <= 1000; ms += 100)
        expected.append(ms);
    QCOMPARE(sleptAtEvents, expected);
}

void PauseTest::unhandledPauseSleepsOnce_data()
{
    QTest::addColumn<float>("seconds");
    QTest::addColumn<int>("sleptMs");

    QTest::newRow("five seconds") << 5.0f << 5000;
    QTest::newRow("rounded up") << 2.5f << 2500;
    // 0.6 ms must not be cut down to no sleep.
    QTest::newRow("fraction of a millisecond") << 0.0006f << 1;
    QTest::newRow("negative sleeps not at all") << -1.0f << 0;
}

void PauseTest::unhandledPauseSleepsOnce()
{
    QFETCH(float, seconds);
    QFETCH(int, sleptMs);
    FakeClock clock;
    FakeEventPump pump(clock);
    Pause pause(clock, pump);

    pause.waitSeconds(seconds, false);

    QCOMPARE(pump.sleptMs, sleptMs);
    QCOMPARE(pump.eventRounds, 0);
}

void PauseTest::realPauseHandlesPendingTimers()
{
    SystemClock clock;
    QtEventPump pump;
    Pause pause(clock, pump);
    bool fired = false;
    QTimer::singleShot(0, [&] { fired = true; });

    // Nothing else runs the event loop here, so the timer can fire only from inside the pause.
    pause.waitSeconds(0.3f);

    QVERIFY(fired);
}

QTEST_GUILESS_MAIN(PauseTest)
#include "tst_pause.moc"
