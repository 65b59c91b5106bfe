// The freedesktop route: with a StatusNotifier host on the session bus the
// tray icon is published there and balloons go to the notification daemon
// (dunst here, with a configuration of its own).

#include "AlertFakes.h"
#include "DesktopProcess.h"
#include "DesktopTestMain.h"
#include "FreedesktopSession.h"

#include "Tray.h"
#include "QtTrayIcon.h"

#include <QSystemTrayIcon>
#include <QTemporaryDir>

#include <memory>

using namespace FreedesktopSession;

namespace {

// Sent as one text joined by CR LF but looked for line by line, so the check does not depend on
// how the daemon hands back the line breaks.
const QStringList FourLines{
    QStringLiteral("School Name: Lincoln Elementary"), QStringLiteral("School Location: Dover"),
    QStringLiteral("School Status: Delayed 2 Hours"), QStringLiteral("Update Time: 5:45 AM")};

} // namespace

class BalloonFreedesktopTest : public ComponentTest {
    Q_OBJECT
public:
    // The flag comes from the program's main function and decides in initTestCase() whether the
    // tests run or are skipped.
    explicit BalloonFreedesktopTest(bool onDisplay) : onDisplay(onDisplay) {}

private slots:
    void initTestCase();
    void balloonReachesNotificationDaemon();
    void cleanupTestCase();

private:
    bool onDisplay;
    // Declared before the processes, so it is destroyed after them and the daemon's folder
    // outlasts the daemon.
    QTemporaryDir dir;
    DesktopProcess watcher, host, dunst;
};

void BalloonFreedesktopTest::initTestCase()
{
    FROSTWICK_SKIP_WITHOUT_DESKTOP(onDisplay);
    const QString missing = firstMissing({"status-notifier-watcher", "gtk-sni-tray-standalone", "dunst", "dunstctl", "dbus-send"});
    FROSTWICK_REQUIRE_COMPONENT(missing.isEmpty(), QStringLiteral("needs %1 for the tray host and the notification daemon "
                                                                  "(scripts/install-deps --test)")
                                                       .arg(missing));
    FROSTWICK_REQUIRE_COMPONENT(busAnswers(), noBusReason());
    // Both bus names must be free. With another tray host or daemon on the bus, the counts and the
    // history could come from that one.
    QVERIFY(!busNameOwned(WatcherName));
    QVERIFY(!busNameOwned(NotificationsName));

    const QString daemonDown = startNotificationDaemon(dunst, dir.path(), "no");
    FROSTWICK_REQUIRE_COMPONENT(daemonDown.isEmpty(), daemonDown);

    const QString trayDown = startStatusNotifierTray(watcher, host);
    FROSTWICK_REQUIRE_COMPONENT(trayDown.isEmpty(), trayDown);
}

void BalloonFreedesktopTest::balloonReachesNotificationDaemon()
{
    // Qt decides between the StatusNotifier and the XEmbed route once, when
    // the first tray icon is made, so the icon is made only now.
    auto area = std::make_unique<QtTrayIcon>(QIcon());
    QVERIFY(area->isAvailable());
    RecordingWindow window;
    Tray tray(*area, window);

    tray.sendToTray();
    QCOMPARE(window.steps, (QStringList{"minimize", "hideToTray"}));
    QVERIFY(area->trayIcon()->isVisible());
    const int before = displayedCount();

    tray.showBalloon(FourLines.join(QStringLiteral("\r\n")), QStringLiteral("Update"), 1);

    QTRY_COMPARE_WITH_TIMEOUT(displayedCount(), before + 1, 10000);
    commandOutput(QStringLiteral("dunstctl"), {"close-all"});
    QList<Notification> seen;
    QTRY_VERIFY_WITH_TIMEOUT(!(seen = history()).isEmpty(), 10000);
    const QString &summary = seen.first().summary;
    const QString &body = seen.first().body;
    QCOMPARE(summary, QStringLiteral("Update"));
    // The lines as the daemon received them: ended with LF alone, as
    // freedesktop services read lines (a CR there is a character of its own).
    QCOMPARE(body, FourLines.join(QLatin1Char('\n')));

    tray.restoreFromTray();
    QVERIFY(!tray.inTray());
    QVERIFY(!area->trayIcon()->isVisible());
}

// Qt Test calls this even when initTestCase() failed or skipped, so some of these may not have
// been started. The host stops before the watcher it works with.
void BalloonFreedesktopTest::cleanupTestCase()
{
    host.stop();
    watcher.stop();
    dunst.stop();
}

FROSTWICK_DESKTOP_TEST_MAIN(BalloonFreedesktopTest)
#include "tst_balloon_freedesktop.moc"
