// The tray on a StatusNotifier host (the watcher and gtk-sni-tray-standalone
// on the session bus), driven as such a host drives it: the item's Activate
// and SecondaryActivate over D-Bus, its menu read and clicked through
// com.canonical.dbusmenu; balloons through the notification daemon (dunst,
// reading markup), and a click on one.

#include "AlertFakes.h"
#include "DesktopProcess.h"
#include "DesktopTestMain.h"
#include "FreedesktopSession.h"
#include "MainWindowStandIn.h"

#include "Tray.h"
#include "QtTrayIcon.h"

#include <QAction>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QStyleHints>
#include <QMap>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QWidget>

#include <memory>

using namespace FreedesktopSession;

class TrayStatusNotifierTest : public ComponentTest {
    Q_OBJECT
public:
    explicit TrayStatusNotifierTest(bool onDisplay) : onDisplay(onDisplay) {}

private slots:
    void initTestCase();
    void hostActivationsBringWindowBack_data();
    void hostActivationsBringWindowBack();
    void doubleClickLandsOnTheIconNotOnItsNeighbour_data();
    void doubleClickLandsOnTheIconNotOnItsNeighbour();
    void menuOverDbusmenuRunsTheCommands();
    void clickingTheBalloonBringsWindowBack();
    void balloonTextReachesMarkupServerAsWritten_data();
    void balloonTextReachesMarkupServerAsWritten();
    void cleanupTestCase();

private:
    // The program's parts as the tests meet them: the icon (made once, as
    // the program makes it once), a window, the tray, and the two commands.
    struct Parts {
        QtTrayIcon area{QIcon()};
        QAction update{QStringLiteral("Check for Updates")};
        QAction exit{QStringLiteral("Exit")};
        MainWindowStandIn window;
        Tray tray{area, window};
        Parts() { area.setMenuActions({&update, &exit}); }
    };
    // Sends the window to the tray and waits for the host to list the item.
    QString sendToTray();

    bool onDisplay;
    QTemporaryDir dir;
    DesktopProcess watcher, host, dunst;
    std::unique_ptr<Parts> parts;
};

void TrayStatusNotifierTest::initTestCase()
{
    FROSTWICK_SKIP_WITHOUT_DESKTOP(onDisplay);
    const QString missing = firstMissing({"status-notifier-watcher", "gtk-sni-tray-standalone", "dunst", "dunstctl", "dbus-send", "gdbus"});
    FROSTWICK_REQUIRE_COMPONENT(missing.isEmpty(), QStringLiteral("needs %1 for the tray host and the notification daemon "
                                                                  "(scripts/install-deps --test)")
                                                       .arg(missing));
    FROSTWICK_REQUIRE_COMPONENT(busAnswers(), noBusReason());
    QVERIFY(!busNameOwned(WatcherName));
    QVERIFY(!busNameOwned(NotificationsName));

    const QString daemonDown = startNotificationDaemon(dunst, dir.path(), "full");
    FROSTWICK_REQUIRE_COMPONENT(daemonDown.isEmpty(), daemonDown);
    const QString trayDown = startStatusNotifierTray(watcher, host);
    FROSTWICK_REQUIRE_COMPONENT(trayDown.isEmpty(), trayDown);
    // Made only now: Qt settles the icon's route as it makes the first one.
    parts = std::make_unique<Parts>();
}

QString TrayStatusNotifierTest::sendToTray()
{
    parts->window.show();
    if (!QTest::qWaitForWindowExposed(&parts->window))
        return QString();
    parts->tray.sendToTray();
    if (parts->area.host() != DesktopTray::Host::StatusNotifier || !parts->tray.inTray())
        return QString();
    QString service;
    const bool listed =
        QTest::qWaitFor([&] { return !(service = itemOf(QCoreApplication::applicationPid())).isEmpty(); }, 10000);
    const bool hidden = QTest::qWaitFor([&] { return !parts->window.isVisible(); }, 5000);
    return listed && hidden ? service : QString();
}

void TrayStatusNotifierTest::hostActivationsBringWindowBack_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<int>("calls");
    QTest::newRow("click: Activate") << "Activate" << 1;
    // The host's double-click: three Activates, one restore.
    QTest::newRow("double-click: Activate three times") << "Activate" << 3;
    QTest::newRow("middle click: SecondaryActivate") << "SecondaryActivate" << 1;
}

void TrayStatusNotifierTest::hostActivationsBringWindowBack()
{
    QFETCH(QString, method);
    QFETCH(int, calls);
    const QString service = sendToTray();
    QVERIFY2(!service.isEmpty(), "the item never reached the watcher");
    QVERIFY(!parts->window.isVisible());
    QSignalSpy restores(&parts->area, &TrayIcon::restoreRequested);

    // Called as the host calls it, without waiting for an answer.
    QDBusConnection bus = QDBusConnection::sessionBus();
    for (int i = 0; i < calls; ++i) {
        QDBusMessage call = QDBusMessage::createMethodCall(service, ItemPath, QStringLiteral("org.kde.StatusNotifierItem"), method);
        call << 10 << 10;
        bus.asyncCall(call);
    }

    QTRY_VERIFY_WITH_TIMEOUT(parts->window.isVisible(), 10000);
    QVERIFY(!parts->window.isMinimized());
    QVERIFY(!parts->tray.inTray());
    QTest::qWait(300);
    QCOMPARE(restores.count() >= 1, true);
    QVERIFY(!parts->tray.inTray());
    QVERIFY(parts->window.isVisible());
    // The icon is gone from the host.
    QTRY_VERIFY_WITH_TIMEOUT(itemOf(QCoreApplication::applicationPid()).isEmpty(), 10000);
}

namespace {

// Where on the screen the host shows an icon of this colour: the middle of
// its pixels in the host's bar at the top, read from a picture of the screen.
QPoint shownAt(const QColor &colour, const QString &folder)
{
    const QString file = folder + QStringLiteral("/screen.png");
    if (!commandSucceeds(QStringLiteral("import"), {"-window", "root", file}, 10000))
        return {};
    const QImage screen(file);
    qint64 sumX = 0, sumY = 0, n = 0;
    for (int y = 0; y < qMin(screen.height(), 40); ++y) {
        for (int x = 0; x < screen.width(); ++x) {
            const QColor c = screen.pixelColor(x, y);
            if (qAbs(c.red() - colour.red()) + qAbs(c.green() - colour.green()) + qAbs(c.blue() - colour.blue()) < 30) {
                sumX += x;
                sumY += y;
                ++n;
            }
        }
    }
    return n < 20 ? QPoint() : QPoint(int(sumX / n), int(sumY / n));
}

QIcon plainIcon(const QColor &colour)
{
    QPixmap pixmap(22, 22);
    pixmap.fill(colour);
    return QIcon(pixmap);
}

} // namespace

// The host lays its icons out again when one goes, and the next one moves
// under the pointer: the second click of a double-click that brought the
// window back must not reach it.
void TrayStatusNotifierTest::doubleClickLandsOnTheIconNotOnItsNeighbour_data()
{
    // Both double-clicks: the host takes about as long as the quicker one to
    // lay its icons out again.
    QTest::addColumn<int>("gapMs");
    QTest::newRow("clicks 120 ms apart") << 120;
    QTest::newRow("clicks 300 ms apart") << 300;
}

void TrayStatusNotifierTest::doubleClickLandsOnTheIconNotOnItsNeighbour()
{
    QFETCH(int, gapMs);
    QVERIFY(gapMs < QGuiApplication::styleHints()->mouseDoubleClickInterval());
    // The program's own drawn icon is light blue inside. The host puts the
    // icon listed first at the bar's end, and the neighbour listed after it
    // beside it: that one moves into its place.
    const QColor red(220, 20, 20), ours(120, 180, 240);
    QVERIFY2(!sendToTray().isEmpty(), "the item never reached the watcher");
    QSystemTrayIcon neighbour(plainIcon(red));
    QSignalSpy neighbourClicks(&neighbour, &QSystemTrayIcon::activated);
    neighbour.show();
    QTRY_COMPARE_WITH_TIMEOUT(registeredItems().size(), 2, 10000);
    QPoint icon, other;
    QVERIFY(QTest::qWaitFor([&] { return !(icon = shownAt(ours, dir.path())).isNull()
                                         && !(other = shownAt(red, dir.path())).isNull(); }, 10000));
    QVERIFY2(other.x() < icon.x(), "the neighbour is not the one that moves into the icon's place");
    QSignalSpy restores(&parts->area, &TrayIcon::restoreRequested);

    QVERIFY(commandSucceeds(QStringLiteral("xdotool"), {"mousemove", QString::number(icon.x()), QString::number(icon.y())}));
    QProcess clicks;
    clicks.start(QStringLiteral("xdotool"), {"click", "--repeat", "2", "--delay", QString::number(gapMs), "1"});
    QVERIFY(QTest::qWaitFor([&] { return clicks.state() == QProcess::NotRunning; }, 5000));

    QTRY_VERIFY_WITH_TIMEOUT(parts->window.isVisible(), 10000);
    QVERIFY(!parts->tray.inTray());
    // The icon leaves once the double-click time is over, and the neighbour
    // moves towards where it was; no click reached it meanwhile.
    QTRY_COMPARE_WITH_TIMEOUT(registeredItems().size(), 1, 10000);
    QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval());
    QCOMPARE(neighbourClicks.count(), 0);
    QCOMPARE(restores.count(), 1);
    QPoint moved;
    QVERIFY2(QTest::qWaitFor([&] { return (moved = shownAt(red, dir.path())).x() > other.x() + 8; }, 10000),
             qPrintable(QStringLiteral("the icon was at %1, %2; its neighbour at %3, %4, then at %5, %6")
                            .arg(icon.x()).arg(icon.y()).arg(other.x()).arg(other.y()).arg(moved.x()).arg(moved.y())));
    neighbour.hide();
    QTRY_VERIFY_WITH_TIMEOUT(registeredItems().isEmpty(), 10000);
}

void TrayStatusNotifierTest::menuOverDbusmenuRunsTheCommands()
{
    const QString service = sendToTray();
    QVERIFY2(!service.isEmpty(), "the item never reached the watcher");
    const QString menuPath = menuPathOf(service);
    QVERIFY2(!menuPath.isEmpty() && menuPath != QLatin1String("/"), qPrintable(menuPath));

    const QList<QPair<QString, int>> items = menuItems(service, menuPath);
    QStringList labels;
    QMap<QString, int> ids;
    for (const auto &[label, id] : items) {
        labels.append(label);
        ids.insert(label, id);
    }
    QCOMPARE(labels, (QStringList{"Restore", "-", "Check for Updates", "Exit"}));

    auto clickItem = [&](const QString &label) {
        return !gdbusCall(service, menuPath, QStringLiteral("com.canonical.dbusmenu.Event"),
                          {QString::number(ids.value(label)), "clicked", "<0>", "0"})
                    .isNull();
    };
    QSignalSpy updates(&parts->update, &QAction::triggered);
    QSignalSpy exits(&parts->exit, &QAction::triggered);

    QVERIFY(clickItem(QStringLiteral("Check for Updates")));
    QTRY_COMPARE_WITH_TIMEOUT(updates.count(), 1, 5000);
    QVERIFY(parts->tray.inTray());
    QVERIFY(clickItem(QStringLiteral("Exit")));
    QTRY_COMPARE_WITH_TIMEOUT(exits.count(), 1, 5000);

    QVERIFY(clickItem(QStringLiteral("Restore")));
    QTRY_VERIFY_WITH_TIMEOUT(parts->window.isVisible(), 10000);
    QVERIFY(!parts->tray.inTray());
    QCOMPARE(updates.count(), 1);
}

void TrayStatusNotifierTest::clickingTheBalloonBringsWindowBack()
{
    QVERIFY2(!sendToTray().isEmpty(), "the item never reached the watcher");
    QVERIFY(closeAllNotifications());

    parts->tray.showBalloon(QStringLiteral("School Name: Lincoln Elementary"), QStringLiteral("Update"), 1);
    QTRY_COMPARE_WITH_TIMEOUT(displayedCount(), 1, 10000);
    QVERIFY(!parts->window.isVisible());

    // dunst's "action": the notification's default action, as a click on it.
    QVERIFY(commandSucceeds(QStringLiteral("dunstctl"), {"action", "0"}));

    QTRY_VERIFY_WITH_TIMEOUT(parts->window.isVisible(), 10000);
    QVERIFY(!parts->tray.inTray());
}

void TrayStatusNotifierTest::balloonTextReachesMarkupServerAsWritten_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("ampersand") << "School Name: St. Mary & Joseph";
    QTest::newRow("angle brackets") << "School Status: Grades <K-8> closed, 9 > 8";
    QTest::newRow("what looks like markup") << "School Name: <b>Lincoln</b> &amp; <i>Dover";
}

void TrayStatusNotifierTest::balloonTextReachesMarkupServerAsWritten()
{
    QFETCH(QString, text);
    QVERIFY2(!sendToTray().isEmpty(), "the item never reached the watcher");
    commandOutput(QStringLiteral("dunstctl"), {"close-all"});

    parts->tray.showBalloon(text, QStringLiteral("Update"), 1);

    QTRY_COMPARE_WITH_TIMEOUT(displayedCount(), 1, 10000);
    commandOutput(QStringLiteral("dunstctl"), {"close-all"});
    QList<Notification> seen;
    QTRY_VERIFY_WITH_TIMEOUT(!(seen = history()).isEmpty(), 10000);
    // The daemon keeps the body as given; read as markup, as it shows it,
    // it is the text itself.
    QCOMPARE(seen.first().body, text.toHtmlEscaped());
    QCOMPARE(markupText(seen.first().body), text);
    parts->tray.restoreFromTray();
}

void TrayStatusNotifierTest::cleanupTestCase()
{
    parts.reset();
    host.stop();
    watcher.stop();
    dunst.stop();
}

FROSTWICK_DESKTOP_TEST_MAIN(TrayStatusNotifierTest)
#include "tst_tray_statusnotifier.moc"
