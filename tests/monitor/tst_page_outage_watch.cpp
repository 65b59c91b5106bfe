// When the watcher goes blind: the balloons of an outage and of the page's
// return, decided on a fake clock from how each check's downloads went.

#include "FakeClock.h"
#include "RecordingAlerts.h"
#include "PageOutageWatch.h"

#include <QTest>

namespace {

using Trouble = CheckDownloads::Trouble;

const QString Lost = QStringLiteral("Frostwick cannot reach the closings page");
const QString Back = QStringLiteral("Frostwick can reach the closings page again");

CheckDownloads allFailed(Trouble why = Trouble::NoAnswer) { return {2, 2, why}; }
CheckDownloads someArrived() { return {2, 1, Trouble::NoAnswer}; }

struct Rig {
    explicit Rig(QTime start = QTime(9, 0)) : clock(start)
    {
        tray.inTrayNow = true;
        QObject::connect(&watch, &PageOutageWatch::balloonDue, &watch,
                         [this](const QString &text, const QString &title, qint32 icon) {
                             tray.showBalloon(text, title, icon);
                         });
    }

    // A check at `minutes:seconds` after the rig's start.
    void checkAt(int minutes, int seconds, const CheckDownloads &downloads)
    {
        const qint64 at = (minutes * 60LL + seconds) * 1000;
        clock.advanceMs(int(at - clock.steady));
        watch.checkEnded(downloads);
    }

    QStringList titles() const
    {
        QStringList out;
        for (const RecordingTray::Balloon &b : tray.balloons)
            out.append(b.title);
        return out;
    }

    FakeClock clock;
    AlertJournal journal;
    RecordingTray tray{journal};
    FakeCheckSettings settings;
    PageOutageWatch watch{clock, tray, settings};
};

} // namespace

class TestPageOutageWatch : public QObject {
    Q_OBJECT
private slots:
    // Thirty minutes from the first blind check: one balloon, none after it
    // however long it lasts, one when the page is back and none after that.
    // The clock passes midnight on the way.
    void oneBalloonEachWay()
    {
        Rig rig(QTime(23, 45));
        rig.checkAt(0, 0, allFailed());
        rig.checkAt(29, 59, allFailed());
        QCOMPARE(rig.titles(), QStringList());

        rig.checkAt(30, 0, allFailed());
        QCOMPARE(rig.titles(), QStringList{Lost});
        const RecordingTray::Balloon lost = rig.tray.balloons.constFirst();
        QCOMPARE(lost.text, QStringLiteral("Reason: no answer."));
        QCOMPARE(lost.iconValue, 2);

        for (int minute = 31; minute < 200; minute += 7)
            rig.checkAt(minute, 0, allFailed());
        QCOMPARE(rig.titles(), QStringList{Lost});

        rig.checkAt(200, 0, someArrived());
        rig.checkAt(201, 0, someArrived());
        QCOMPARE(rig.titles(), QStringList({Lost, Back}));
        QCOMPARE(rig.tray.balloons.constLast().iconValue, 1);
        QVERIFY(!rig.tray.balloons.constLast().text.isEmpty());
        // Balloons only: the watch has no song to start and no pause to take.
        QCOMPARE(rig.journal.calls, QStringList({"ShowBalloon(" + Lost + ",2)", "ShowBalloon(" + Back + ",1)"}));
    }

    // One download that brought the page starts the count again; a check
    // that asked for nothing neither ends the outage nor counts for it.
    void aSingleSuccessResets()
    {
        Rig rig;
        rig.checkAt(0, 0, allFailed());
        rig.checkAt(20, 0, CheckDownloads{3, 2, Trouble::NoAnswer});
        rig.checkAt(21, 0, allFailed());
        rig.checkAt(50, 0, CheckDownloads{});
        rig.checkAt(50, 59, allFailed());
        QCOMPARE(rig.titles(), QStringList());
        rig.checkAt(51, 0, CheckDownloads{});
        QCOMPARE(rig.titles(), QStringList());
        rig.checkAt(51, 1, allFailed());
        QCOMPARE(rig.titles(), QStringList{Lost});
    }

    // The reason is that of the last failed download.
    void reasonInPlainWords_data()
    {
        QTest::addColumn<int>("last");
        QTest::addColumn<QString>("text");
        QTest::newRow("no answer") << int(Trouble::NoAnswer) << QStringLiteral("Reason: no answer.");
        QTest::newRow("not the page") << int(Trouble::NotThePage)
                                      << QStringLiteral("Reason: not the closings page.");
        QTest::newRow("the proxy refused") << int(Trouble::ProxyRefused)
                                           << QStringLiteral("Reason: the proxy refused.");
    }

    void reasonInPlainWords()
    {
        QFETCH(int, last);
        QFETCH(QString, text);
        Rig rig;
        rig.checkAt(0, 0, allFailed(last == int(Trouble::NoAnswer) ? Trouble::NotThePage : Trouble::NoAnswer));
        rig.checkAt(30, 0, allFailed(Trouble(last)));
        QCOMPARE(rig.tray.balloons.size(), 1);
        QCOMPARE(rig.tray.balloons.constFirst().text, text);
    }

    // With the window on screen, or the balloons switched off, nothing is
    // shown, and so nothing is owed for the page's return either. An outage
    // still going on when the window goes to the tray (or the balloons are
    // switched on) is told at the next check.
    void onlyToAUserAway_data()
    {
        QTest::addColumn<bool>("windowShown");
        QTest::newRow("window shown") << true;
        QTest::newRow("balloons off") << false;
    }

    void onlyToAUserAway()
    {
        QFETCH(bool, windowShown);
        Rig rig;
        if (windowShown)
            rig.tray.inTrayNow = false;
        else
            rig.settings.showPopupState = 0;
        rig.checkAt(0, 0, allFailed());
        rig.checkAt(45, 0, allFailed());
        rig.checkAt(46, 0, someArrived());
        rig.checkAt(47, 0, allFailed());
        rig.checkAt(80, 0, allFailed());
        QCOMPARE(rig.titles(), QStringList());

        rig.tray.inTrayNow = true;
        rig.settings.showPopupState = 1;
        rig.checkAt(81, 0, allFailed());
        QCOMPARE(rig.titles(), QStringList{Lost});

        // Told in the tray, back with the window on screen: the log says it.
        rig.tray.inTrayNow = false;
        rig.checkAt(82, 0, someArrived());
        QCOMPARE(rig.titles(), QStringList{Lost});
    }
};

QTEST_GUILESS_MAIN(TestPageOutageWatch)
#include "tst_page_outage_watch.moc"
