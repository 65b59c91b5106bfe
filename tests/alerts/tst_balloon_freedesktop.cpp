// The freedesktop route: with a StatusNotifier host on the session bus the
// tray icon is published there and balloons go to the notification daemon
// (dunst here, with a configuration of its own).

#include "AlertFakes.h"
#include "DesktopProcess.h"
#include "DesktopTestMain.h"

#include "alerts/Tray.h"
#include "platform/QtTrayIcon.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSystemTrayIcon>
#include <QTemporaryDir>

#include <memory>

namespace {

const QStringList FourLines{
    QStringLiteral("School Name: Lincoln Elementary"), QStringLiteral("School Location: Dover"),
    QStringLiteral("School Status: Delayed 2 Hours"), QStringLiteral("Update Time: 5:45 AM")};

bool hostRegistered()
{
    const QString reply = commandOutput(
        QStringLiteral("dbus-send"),
        {"--session", "--print-reply", "--dest=org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher",
         "org.freedesktop.DBus.Properties.Get", "string:org.kde.StatusNotifierWatcher",
         "string:IsStatusNotifierHostRegistered"});
    return reply.contains(QStringLiteral("boolean true"));
}

// Asked of the bus itself: asking the daemon would make the bus start one
// through service activation, without this test's configuration.
bool busNameOwned(const QString &name)
{
    const QString reply = commandOutput(
        QStringLiteral("dbus-send"), {"--session", "--print-reply", "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
                                      "org.freedesktop.DBus.NameHasOwner", QStringLiteral("string:") + name});
    return reply.contains(QStringLiteral("boolean true"));
}

bool busAnswers()
{
    return !qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")
        && !commandOutput(QStringLiteral("dbus-send"), {"--session", "--print-reply", "--dest=org.freedesktop.DBus",
                                                        "/org/freedesktop/DBus", "org.freedesktop.DBus.GetId"})
                .isEmpty();
}

int displayedCount()
{
    return commandOutput(QStringLiteral("dunstctl"), {"count", "displayed"}).trimmed().toInt();
}

// Summary and body of every notification in the daemon's history.
QList<QPair<QString, QString>> history()
{
    const QJsonDocument doc = QJsonDocument::fromJson(commandOutput(QStringLiteral("dunstctl"), {"history"}).toUtf8());
    QList<QPair<QString, QString>> out;
    for (const QJsonValue &group : doc.object().value(QStringLiteral("data")).toArray()) {
        for (const QJsonValue &n : group.toArray()) {
            const QJsonObject o = n.toObject();
            out.append({o.value(QStringLiteral("summary")).toObject().value(QStringLiteral("data")).toString(),
                        o.value(QStringLiteral("body")).toObject().value(QStringLiteral("data")).toString()});
        }
    }
    return out;
}

} // namespace

class BalloonFreedesktopTest : public ComponentTest {
    Q_OBJECT
public:
    explicit BalloonFreedesktopTest(bool onDisplay) : onDisplay(onDisplay) {}

private slots:
    void initTestCase();
    void balloonReachesNotificationDaemon();
    void cleanupTestCase();

private:
    bool onDisplay;
    QTemporaryDir dir;
    DesktopProcess watcher, host, dunst;
};

void BalloonFreedesktopTest::initTestCase()
{
    FROSTWICK_SKIP_WITHOUT_DESKTOP(onDisplay);
    for (const char *program : {"status-notifier-watcher", "gtk-sni-tray-standalone", "dunst", "dunstctl", "dbus-send"}) {
        FROSTWICK_REQUIRE_COMPONENT(DesktopProcess::installed(QString::fromLatin1(program)),
                                    QStringLiteral("needs %1 for the tray host and the notification daemon "
                                                   "(scripts/install-deps --test)")
                                        .arg(QLatin1String(program)));
    }
    FROSTWICK_REQUIRE_COMPONENT(busAnswers(), QStringLiteral("no session bus answers at DBUS_SESSION_BUS_ADDRESS=\"%1\"")
                                                  .arg(qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS")));
    QVERIFY(!busNameOwned(QStringLiteral("org.kde.StatusNotifierWatcher")));
    QVERIFY(!busNameOwned(QStringLiteral("org.freedesktop.Notifications")));

    // A daemon of our own: no history limit surprises, nothing from the
    // user's configuration, notifications stay until closed.
    const QString config = dir.filePath(QStringLiteral("dunstrc"));
    QFile f(config);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("[global]\n    markup = no\n    history_length = 20\n    sticky_history = yes\n"
            "[urgency_low]\n    timeout = 0\n[urgency_normal]\n    timeout = 0\n[urgency_critical]\n    timeout = 0\n");
    f.close();
    QVERIFY(dunst.start(QStringLiteral("dunst"), {"-config", config}));
    FROSTWICK_REQUIRE_COMPONENT(
        QTest::qWaitFor([] { return busNameOwned(QStringLiteral("org.freedesktop.Notifications")); }, 15000),
        QStringLiteral("the notification daemon (dunst) did not come up on the session bus in 15 s"));

    QVERIFY(watcher.start(QStringLiteral("status-notifier-watcher"), {}));
    FROSTWICK_REQUIRE_COMPONENT(
        QTest::qWaitFor([] { return busNameOwned(QStringLiteral("org.kde.StatusNotifierWatcher")); }, 15000),
        QStringLiteral("the StatusNotifier watcher did not come up on the session bus in 15 s"));
    QVERIFY(host.start(QStringLiteral("gtk-sni-tray-standalone"), {"--top", "--end"}));
    FROSTWICK_REQUIRE_COMPONENT(QTest::qWaitFor(hostRegistered, 20000),
                                QStringLiteral("the tray host (gtk-sni-tray-standalone) did not register in 20 s"));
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
    QCOMPARE(window.steps, (QStringList{"minimize", "hide"}));
    QVERIFY(area->trayIcon().isVisible());
    const int before = displayedCount();

    tray.showBalloon(FourLines.join(QStringLiteral("\r\n")), QStringLiteral("Update"), 1);

    QTRY_COMPARE_WITH_TIMEOUT(displayedCount(), before + 1, 10000);
    commandOutput(QStringLiteral("dunstctl"), {"close-all"});
    QList<QPair<QString, QString>> seen;
    QTRY_VERIFY_WITH_TIMEOUT(!(seen = history()).isEmpty(), 10000);
    const auto &[summary, body] = seen.first();
    QCOMPARE(summary, QStringLiteral("Update"));
    for (const QString &line : FourLines)
        QVERIFY2(body.contains(line), qPrintable(line + QStringLiteral(" not in: ") + body));

    tray.restoreFromTray();
    QVERIFY(!tray.inTray());
    QVERIFY(!area->trayIcon().isVisible());
}

void BalloonFreedesktopTest::cleanupTestCase()
{
    host.stop();
    watcher.stop();
    dunst.stop();
}

FROSTWICK_DESKTOP_TEST_MAIN(BalloonFreedesktopTest)
#include "tst_balloon_freedesktop.moc"
