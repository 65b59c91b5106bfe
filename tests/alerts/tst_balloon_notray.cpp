// A desktop with a notification service but no notification area (as stock
// GNOME): the window is only minimised, balloons go straight to the service
// (dunst here, reading markup), a click on one brings the window back, and a
// tray that starts later (trayer) takes the icon and hides the window.

#include "AlertFakes.h"
#include "DesktopProcess.h"
#include "DesktopTestMain.h"
#include "FreedesktopSession.h"
#include "MainWindowStandIn.h"

#include "Tray.h"
#include "QtTrayIcon.h"

#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QWidget>

using namespace FreedesktopSession;

// Qt Test runs the slots in the order declared, and that order matters: trayer first starts in the
// last test, so the tests before it find no notification area. Each test makes its own icon,
// window and Tray, while the dunst process is shared by all of them.
class BalloonNoTrayTest : public ComponentTest {
    Q_OBJECT
public:
    explicit BalloonNoTrayTest(bool onDisplay) : onDisplay(onDisplay) {}

private slots:
    void initTestCase();
    void balloonGoesToTheNotificationService_data();
    void balloonGoesToTheNotificationService();
    void clickingTheNotificationBringsWindowBack();
    void trayStartingLaterTakesTheIconAndHidesTheWindow();
    void cleanupTestCase();

private:
    bool onDisplay;
    QTemporaryDir dir;
    DesktopProcess dunst, trayer;
};

void BalloonNoTrayTest::initTestCase()
{
    FROSTWICK_SKIP_WITHOUT_DESKTOP(onDisplay);
    const QString missing = firstMissing({"dunst", "dunstctl", "dbus-send", "trayer"});
    FROSTWICK_REQUIRE_COMPONENT(missing.isEmpty(), QStringLiteral("needs %1 (scripts/install-deps --test)").arg(missing));
    FROSTWICK_REQUIRE_COMPONENT(busAnswers(), noBusReason());
    // A StatusNotifier watcher already on the bus would give the icon a place to go, and another
    // notification daemon would hold the name dunst needs, so both names must be free before dunst
    // starts.
    QVERIFY(!busNameOwned(WatcherName));
    QVERIFY(!busNameOwned(NotificationsName));
    const QString daemonDown = startNotificationDaemon(dunst, dir.path(), "full");
    FROSTWICK_REQUIRE_COMPONENT(daemonDown.isEmpty(), daemonDown);
}

void BalloonNoTrayTest::balloonGoesToTheNotificationService_data()
{
    QTest::addColumn<QString>("text");
    // As the service receives it, read as it reads it: lines ended with LF.
    QTest::addColumn<QString>("received");
    QTest::addColumn<int>("iconValue");
    QTest::addColumn<QString>("iconFile");
    QTest::addColumn<int>("askedMs");
    QTest::addColumn<int>("shownMs");
    const QString fourLines = QStringLiteral("School Name: Lincoln Elementary\r\nSchool Location: Dover\r\n"
                                             "School Status: Delayed 2 Hours\r\nUpdate Time: 5:45 AM");
    // The asked time is 1 ms here but 10000 ms is expected at the service, and the last row asks
    // 60000 and expects 30000, so a request beyond either end is pulled back to it.
    QTest::newRow("four lines, information icon, shortest time")
        << fourLines << QString(fourLines).replace(QLatin1String("\r\n"), QLatin1String("\n")) << 1
        << "dialog-information.png" << 1 << 10000;
    const QString markup = QStringLiteral("School Name: St. Mary & Joseph <K-8> > 7");
    QTest::newRow("markup characters") << markup << markup << 1 << "dialog-information.png" << 1 << 10000;
    QTest::newRow("no icon, longest time") << "School Name: Dover" << "School Name: Dover" << 0 << "" << 60000 << 30000;
}

void BalloonNoTrayTest::balloonGoesToTheNotificationService()
{
    QFETCH(QString, text);
    QFETCH(QString, received);
    QFETCH(int, iconValue);
    QFETCH(QString, iconFile);
    QFETCH(int, askedMs);
    QFETCH(int, shownMs);
    QtTrayIcon area{QIcon()};
    MainWindowStandIn window;
    Tray tray(area, window);
    QVERIFY(window.showExposed());
    tray.sendToTray();
    QVERIFY(!area.isAvailable());
    QVERIFY(!area.trayIcon());   // Qt was not asked: a later tray can still be either kind
    // Qt counts a minimised window as visible, so this tells a minimised window from a hidden one.
    QVERIFY(window.isVisible());
    QTRY_VERIFY(window.isMinimized());
    // With nothing left on screen, the count of 1 awaited below can only be the balloon of this
    // row.
    QVERIFY(closeAllNotifications());

    // Called on the icon rather than through the Tray, whose showBalloon takes no time, so that
    // each row can choose its own.
    QVERIFY(area.showBalloon(QStringLiteral("Update"), text, Tray::balloonIconFor(iconValue), askedMs));

    QTRY_COMPARE_WITH_TIMEOUT(displayedCount(), 1, 10000);
    // Closing moves the balloon into dunst's history, where its fields are read. It must be on
    // display first, or there would be nothing to close.
    commandOutput(QStringLiteral("dunstctl"), {"close-all"});
    QList<Notification> seen;
    QTRY_VERIFY_WITH_TIMEOUT(!(seen = history()).isEmpty(), 10000);
    const Notification &n = seen.first();
    QCOMPARE(n.appName, QStringLiteral("Frostwick"));
    QCOMPARE(n.summary, QStringLiteral("Update"));
    // The first check reads the body as markup and wants the plain text back; the second pins the
    // exact escaping, so an ampersand or angle bracket sent raw fails.
    QCOMPARE(markupText(n.body), received);
    QCOMPARE(n.body, received.toHtmlEscaped());
    QCOMPARE(n.iconPath, iconFile.isEmpty() ? QString() : dir.filePath("icons/" + iconFile));
    QCOMPARE(n.timeoutMs, shownMs);
    tray.restoreFromTray();
}

void BalloonNoTrayTest::clickingTheNotificationBringsWindowBack()
{
    QtTrayIcon area{QIcon()};
    MainWindowStandIn window;
    Tray tray(area, window);
    QVERIFY(window.showExposed());
    tray.sendToTray();
    QTRY_VERIFY(window.isMinimized());
    QVERIFY(closeAllNotifications());

    tray.showBalloon(QStringLiteral("School Name: Dover"), QStringLiteral("Update"), 1);
    QTRY_COMPARE_WITH_TIMEOUT(displayedCount(), 1, 10000);
    // Action 0 invokes the notification at the top of the display, which stands in for the click.
    // The earlier clearing makes sure that is this one.
    QVERIFY(commandSucceeds(QStringLiteral("dunstctl"), {"action", "0"}));

    QTRY_VERIFY_WITH_TIMEOUT(!tray.inTray(), 10000);
    QVERIFY(window.isVisible());
    QVERIFY(!window.isMinimized());
}

void BalloonNoTrayTest::trayStartingLaterTakesTheIconAndHidesTheWindow()
{
    QtTrayIcon area{QIcon()};
    MainWindowStandIn window;
    Tray tray(area, window);
    QVERIFY(window.showExposed());
    // The spy is in place before the icon is sent to the tray, so no signal can slip by uncounted.
    QSignalSpy appeared(&area, &TrayIcon::appeared);
    tray.sendToTray();
    QTRY_VERIFY(window.isMinimized());

    QVERIFY(startXEmbedTray(trayer));

    QTRY_COMPARE_WITH_TIMEOUT(appeared.count(), 1, 15000);
    QVERIFY(area.trayIcon());
    QCOMPARE(area.host(), DesktopTray::Host::Embedding);
    // The window goes from minimised to hidden, which is when isVisible turns false.
    QTRY_VERIFY(!window.isVisible());
    QVERIFY(tray.inTray());
    QVERIFY(area.trayIcon()->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(!area.trayIcon()->geometry().isEmpty(), 10000);
    // Balloons are Qt's own over the icon from now on: none reaches the service.
    QVERIFY(closeAllNotifications());
    const qsizetype before = history().size();
    tray.showBalloon(QStringLiteral("School Name: Dover"), QStringLiteral("Update"), 1);
    // A balloon that must not come gives nothing to wait for, so the test allows half a second and
    // then looks at both the display and the history.
    QTest::qWait(500);
    QCOMPARE(displayedCount(), 0);
    QCOMPARE(history().size(), before);

    tray.restoreFromTray();
    QVERIFY(window.isVisible());
    trayer.stop();
}

void BalloonNoTrayTest::cleanupTestCase()
{
    // A failed check leaves its test at once, before the stop at the end of the last one, so
    // trayer is stopped here too.
    trayer.stop();
    dunst.stop();
}

FROSTWICK_DESKTOP_TEST_MAIN(BalloonNoTrayTest)
#include "tst_balloon_notray.moc"
