// A desktop with a notification service but no notification area (as stock
// GNOME): the window is only minimised, balloons go straight to the service
// (dunst here, reading markup), a click on one brings the window back, and a
// tray that starts later (trayer) takes the icon and hides the window.

#include "AlertFakes.h"
#include "DesktopProcess.h"
#include "DesktopTestMain.h"
#include "FreedesktopSession.h"

#include "alerts/Tray.h"
#include "platform/QtTrayIcon.h"

#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QWidget>

using namespace FreedesktopSession;

namespace {

class MainWindowStandIn final : public QWidget, public TrayWindow {
public:
    MainWindowStandIn()
    {
        setWindowTitle(QStringLiteral("Frostwick v1.0.5 by Quennick"));
        resize(320, 160);
    }
    QString caption() const override { return windowTitle(); }
    void minimize() override { showMinimized(); }
    void hide() override { QWidget::hide(); }
    void showNormal() override { QWidget::showNormal(); }
    bool isOnScreen() const override { return isVisible() && !isMinimized(); }
};

} // namespace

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
    for (const char *program : {"dunst", "dunstctl", "dbus-send", "trayer"}) {
        FROSTWICK_REQUIRE_COMPONENT(DesktopProcess::installed(QString::fromLatin1(program)),
                                    QStringLiteral("needs %1 (scripts/install-deps --test)").arg(QLatin1String(program)));
    }
    FROSTWICK_REQUIRE_COMPONENT(busAnswers(), QStringLiteral("no session bus answers at DBUS_SESSION_BUS_ADDRESS=\"%1\"")
                                                  .arg(qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS")));
    QVERIFY(!busNameOwned(WatcherName));
    QVERIFY(!busNameOwned(NotificationsName));
    QVERIFY(dunst.start(QStringLiteral("dunst"), {"-config", dunstConfig(dir.path(), "full")}));
    FROSTWICK_REQUIRE_COMPONENT(QTest::qWaitFor([] { return busNameOwned(NotificationsName); }, 15000),
                                QStringLiteral("the notification daemon (dunst) did not come up on the session bus in 15 s"));
}

void BalloonNoTrayTest::balloonGoesToTheNotificationService_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("iconValue");
    QTest::addColumn<QString>("iconFile");
    QTest::addColumn<int>("askedMs");
    QTest::addColumn<int>("shownMs");
    const QString fourLines = QStringLiteral("School Name: Lincoln Elementary\r\nSchool Location: Dover\r\n"
                                             "School Status: Delayed 2 Hours\r\nUpdate Time: 5:45 AM");
    QTest::newRow("four lines, information icon, shortest time") << fourLines << 1 << "dialog-information.png" << 1 << 10000;
    QTest::newRow("markup characters") << "School Name: St. Mary & Joseph <K-8> > 7" << 1 << "dialog-information.png" << 1 << 10000;
    QTest::newRow("no icon, longest time") << "School Name: Dover" << 0 << "" << 60000 << 30000;
}

void BalloonNoTrayTest::balloonGoesToTheNotificationService()
{
    QFETCH(QString, text);
    QFETCH(int, iconValue);
    QFETCH(QString, iconFile);
    QFETCH(int, askedMs);
    QFETCH(int, shownMs);
    QtTrayIcon area{QIcon()};
    MainWindowStandIn window;
    Tray tray(area, window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    tray.sendToTray();
    QVERIFY(!area.isAvailable());
    QVERIFY(!area.trayIcon());   // Qt was not asked: a later tray can still be either kind
    QVERIFY(window.isVisible());
    QTRY_VERIFY(window.isMinimized());
    commandOutput(QStringLiteral("dunstctl"), {"close-all"});
    QTRY_COMPARE_WITH_TIMEOUT(displayedCount(), 0, 5000);

    QVERIFY(area.showBalloon(QStringLiteral("Update"), text, Tray::balloonIconFor(iconValue), askedMs));

    QTRY_COMPARE_WITH_TIMEOUT(displayedCount(), 1, 10000);
    commandOutput(QStringLiteral("dunstctl"), {"close-all"});
    QList<Notification> seen;
    QTRY_VERIFY_WITH_TIMEOUT(!(seen = history()).isEmpty(), 10000);
    const Notification &n = seen.first();
    QCOMPARE(n.appName, QStringLiteral("Frostwick"));
    QCOMPARE(n.summary, QStringLiteral("Update"));
    QCOMPARE(markupText(n.body), text);
    QCOMPARE(n.body, text.toHtmlEscaped());
    QCOMPARE(n.iconPath, iconFile.isEmpty() ? QString() : dir.filePath("icons/" + iconFile));
    QCOMPARE(n.timeoutMs, shownMs);
    tray.restoreFromTray();
}

void BalloonNoTrayTest::clickingTheNotificationBringsWindowBack()
{
    QtTrayIcon area{QIcon()};
    MainWindowStandIn window;
    Tray tray(area, window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    tray.sendToTray();
    QTRY_VERIFY(window.isMinimized());
    commandOutput(QStringLiteral("dunstctl"), {"close-all"});
    QTRY_COMPARE_WITH_TIMEOUT(displayedCount(), 0, 5000);

    tray.showBalloon(QStringLiteral("School Name: Dover"), QStringLiteral("Update"), 1);
    QTRY_COMPARE_WITH_TIMEOUT(displayedCount(), 1, 10000);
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
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QSignalSpy appeared(&area, &TrayIcon::appeared);
    tray.sendToTray();
    QTRY_VERIFY(window.isMinimized());

    QVERIFY(trayer.start(QStringLiteral("trayer"), {"--edge", "top", "--align", "right", "--widthtype", "pixel",
                                                     "--width", "100", "--height", "24"}));

    QTRY_COMPARE_WITH_TIMEOUT(appeared.count(), 1, 15000);
    QVERIFY(area.trayIcon());
    QCOMPARE(area.host(), DesktopTray::Host::Embedding);
    QTRY_VERIFY(!window.isVisible());
    QVERIFY(tray.inTray());
    QVERIFY(area.trayIcon()->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(!area.trayIcon()->geometry().isEmpty(), 10000);
    // Balloons are Qt's own over the icon from now on: none reaches the service.
    commandOutput(QStringLiteral("dunstctl"), {"close-all"});
    QTRY_COMPARE_WITH_TIMEOUT(displayedCount(), 0, 5000);
    const qsizetype before = history().size();
    tray.showBalloon(QStringLiteral("School Name: Dover"), QStringLiteral("Update"), 1);
    QTest::qWait(500);
    QCOMPARE(displayedCount(), 0);
    QCOMPARE(history().size(), before);

    tray.restoreFromTray();
    QVERIFY(window.isVisible());
    trayer.stop();
}

void BalloonNoTrayTest::cleanupTestCase()
{
    trayer.stop();
    dunst.stop();
}

FROSTWICK_DESKTOP_TEST_MAIN(BalloonNoTrayTest)
#include "tst_balloon_notray.moc"
