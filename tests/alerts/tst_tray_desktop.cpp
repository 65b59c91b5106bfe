// The tray on a real X display with a real XEmbed tray host (trayer): the
// icon, its tooltip, real clicks on it, and Qt's own balloon.

#include "AlertFakes.h"
#include "DesktopProcess.h"
#include "DesktopTestMain.h"
#include "FreedesktopSession.h"
#include "MainWindowStandIn.h"

#include "Tray.h"
#include "QtTrayIcon.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QStyleHints>
#include <QLabel>
#include <QScreen>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QWidget>

namespace {

const QString Caption = QStringLiteral("Frostwick v1.0.5 by Quennick");
const QStringList FourLines{
    QStringLiteral("School Name: Lincoln Elementary"), QStringLiteral("School Location: Dover"),
    QStringLiteral("School Status: Delayed 2 Hours"), QStringLiteral("Update Time: 5:45 AM")};

// Matches the exact class name as text, because Qt's tooltip and balloon widgets have no public
// type to cast to. Hidden widgets are passed over, so one left from earlier does not count; with
// nothing shown the result is null, which lets callers poll it.
QWidget *visibleTopLevel(const char *className)
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && qstrcmp(w->metaObject()->className(), className) == 0)
            return w;
    }
    return nullptr;
}

// The search goes down through all levels of children, so labels nested inside layouts or frames
// count too.
QStringList labelTexts(const QWidget *w)
{
    QStringList texts;
    for (const QLabel *label : w->findChildren<QLabel *>())
        texts.append(label->text());
    return texts;
}

bool hasPixmapLabel(const QWidget *w)
{
    for (const QLabel *label : w->findChildren<QLabel *>()) {
        if (!label->pixmap().isNull())
            return true;
    }
    return false;
}

// Blocks for up to 5 s without running Qt's event loop, so the input it makes is handled only
// afterwards; callers therefore poll for the effect. A program that cannot be started gives false
// as well, and the exit code is read only after a normal exit, where it has a meaning.
bool xdotool(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    return p.waitForFinished(5000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

bool pointerTo(QPoint at)
{
    return xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
}

// Clicks at a screen point with the real pointer.
bool click(QPoint at, int button, int times)
{
    // The button is pressed only if the pointer got there, so a failed move cannot click on
    // something else. Repeats come 80 ms apart, close enough for two of them to count as a
    // double-click.
    return pointerTo(at)
        && xdotool({QStringLiteral("click"), QStringLiteral("--repeat"), QString::number(times),
                    QStringLiteral("--delay"), QStringLiteral("80"), QString::number(button)});
}

} // namespace

// One tray host serves all the tests: initTestCase starts it and cleanupTestCase stops it. Each
// test builds its own icon, window and Tray, sends the window to the tray, and waits in iconPlace
// until the host has really embedded the icon before using its position. The Tray works on the
// other two, so it is declared last and destroyed first.
class TrayDesktopTest : public ComponentTest {
    Q_OBJECT
public:
    explicit TrayDesktopTest(bool onDisplay) : onDisplay(onDisplay) {}

private slots:
    void initTestCase();
    void iconShowsCaptionAndDoubleClickBringsWindowBack();
    void balloonShowsTitleFourLinesAndInformationIcon();
    void rightClickOpensTheMenuWhoseRestoreBringsWindowBack();
    void rightDoubleClickBringsWindowBack();
    void sendingAgainKeepsOneIconWithFreshTip();
    void cleanupTestCase();

private:
    // Both the size asked of the host and the strip in which iconPlace looks for the icon, so the
    // two must stay the same.
    static constexpr int TrayerWidth = 100;
    static constexpr int TrayerHeight = 24;

    // The icon, once the host has embedded it: a real place on the screen.
    QRect iconPlace(QtTrayIcon &area);
    // Shows the window, sends it to the tray and gives the icon's place
    // (empty when any of it failed).
    QRect shownThenSentToTray(MainWindowStandIn &window, Tray &tray, QtTrayIcon &area);

    bool onDisplay;
    DesktopProcess trayer;
};

void TrayDesktopTest::initTestCase()
{
    FROSTWICK_SKIP_WITHOUT_DESKTOP(onDisplay);
    FROSTWICK_REQUIRE_COMPONENT(DesktopProcess::installed(QStringLiteral("trayer"))
                                    && DesktopProcess::installed(QStringLiteral("xdotool")),
                                QStringLiteral("no tray host: needs trayer and xdotool (scripts/install-deps --test)"));
    // With no tray on the display beforehand, the one that appears below must be the host started
    // here, at the place and size that iconPlace counts on.
    QVERIFY(!QSystemTrayIcon::isSystemTrayAvailable());
    QVERIFY(FreedesktopSession::startXEmbedTray(trayer, TrayerWidth, TrayerHeight));
    FROSTWICK_REQUIRE_COMPONENT(QTest::qWaitFor([] { return QSystemTrayIcon::isSystemTrayAvailable(); }, 15000),
                                QStringLiteral("the tray host (trayer) did not come up on the display in 15 s"));
}

// Until the host has embedded the icon, Qt places it at the screen's origin;
// embedded, it lies inside the host's strip at the top right.
QRect TrayDesktopTest::iconPlace(QtTrayIcon &area)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // QRect::right() is the last pixel inside, hence the + 1: on a screen 1920 wide starting at 0
    // it is 1919, so the strip starts at 1820 and covers 1820 to 1919.
    const QRect strip(screen.right() - TrayerWidth + 1, screen.top(), TrayerWidth, TrayerHeight);
    QRect place;
    // On failure the macro leaves with a bare return, which a function returning QRect cannot
    // have, so it sits in a lambda of its own. The condition stores each geometry it reads, and
    // the one that passes is the result.
    [&] {
        QTRY_VERIFY_WITH_TIMEOUT(strip.contains(place = area.trayIcon()->geometry()) && !place.isEmpty(), 10000);
    }();
    return place;
}

QRect TrayDesktopTest::shownThenSentToTray(MainWindowStandIn &window, Tray &tray, QtTrayIcon &area)
{
    // The window must be on the screen first; otherwise the wait for it to be hidden would pass at
    // once and prove nothing.
    if (!window.showExposed())
        return QRect();
    tray.sendToTray();
    if (!QTest::qWaitFor([&] { return !window.isVisible(); }))
        return QRect();
    return iconPlace(area);
}

void TrayDesktopTest::iconShowsCaptionAndDoubleClickBringsWindowBack()
{
    QtTrayIcon area{QIcon()};
    MainWindowStandIn window;
    Tray tray(area, window);
    QVERIFY(window.showExposed());

    tray.sendToTray();

    QVERIFY(tray.inTray());
    QTRY_VERIFY(!window.isVisible());
    QVERIFY(area.trayIcon()->isVisible());
    const QRect icon = iconPlace(area);
    QVERIFY(!icon.isEmpty());

    // Resting the pointer on the icon shows the caption as its tooltip.
    QVERIFY(pointerTo(icon.center()));
    QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<QLabel *>(visibleTopLevel("QTipLabel")), 10000);
    QCOMPARE(qobject_cast<QLabel *>(visibleTopLevel("QTipLabel"))->text(), Caption);

    // A single click is reported but does nothing.
    QSignalSpy activations(area.trayIcon(), &QSystemTrayIcon::activated);
    QSignalSpy restores(&area, &TrayIcon::restoreRequested);
    // One pixel inside the corner. For an icon 24 pixels square, this click and the double-click
    // at the opposite corner are 21 pixels apart each way.
    QVERIFY(click(icon.topLeft() + QPoint(1, 1), 1, 1));
    QTRY_VERIFY_WITH_TIMEOUT(!activations.isEmpty(), 10000);
    QCOMPARE(activations.first().first().value<QSystemTrayIcon::ActivationReason>(), QSystemTrayIcon::Trigger);
    QCOMPARE(restores.count(), 0);
    QVERIFY(tray.inTray());
    QVERIFY(!window.isVisible());

    // A double-click away from the single click (so the two do not pair up).
    QVERIFY(click(icon.bottomRight() - QPoint(1, 1), 1, 2));
    QTRY_VERIFY_WITH_TIMEOUT(window.isVisible(), 10000);
    // The spy still holds the single click's Trigger, so the newest entry is the one to read.
    QCOMPARE(activations.last().first().value<QSystemTrayIcon::ActivationReason>(), QSystemTrayIcon::DoubleClick);
    QCOMPARE(restores.count(), 1);
    QVERIFY(!window.isMinimized());
    QVERIFY(!tray.inTray());
    // Gone once the double-click time is over.
    QTRY_VERIFY_WITH_TIMEOUT(!area.trayIcon()->isVisible(), 5000);
}

void TrayDesktopTest::balloonShowsTitleFourLinesAndInformationIcon()
{
    QtTrayIcon area{QIcon()};
    MainWindowStandIn window;
    Tray tray(area, window);
    tray.sendToTray();
    // Called only for its wait, so that the balloon is raised from an icon already in its place;
    // the position is not needed.
    iconPlace(area);

    tray.showBalloon(FourLines.join(QStringLiteral("\r\n")), QStringLiteral("Update"), 1);

    QTRY_VERIFY_WITH_TIMEOUT(visibleTopLevel("QBalloonTip"), 10000);
    const QWidget *balloon = visibleTopLevel("QBalloonTip");
    const QString texts = labelTexts(balloon).join(QLatin1Char('\n'));
    // The title must be the whole text of one label, while the four lines are looked for within
    // the joined texts, since they may share a label.
    QVERIFY2(labelTexts(balloon).contains(QStringLiteral("Update")), qPrintable(texts));
    for (const QString &line : FourLines)
        QVERIFY2(texts.contains(line), qPrintable(line + QStringLiteral(" not in: ") + texts));
    QVERIFY(hasPixmapLabel(balloon));

    tray.restoreFromTray();
    QVERIFY(!area.trayIcon()->isVisible());
}

void TrayDesktopTest::rightClickOpensTheMenuWhoseRestoreBringsWindowBack()
{
    QtTrayIcon area{QIcon()};
    QAction update(QStringLiteral("Check for Updates"));
    QAction exit(QStringLiteral("Exit"));
    area.setMenuActions({&update, &exit});
    MainWindowStandIn window;
    Tray tray(area, window);
    const QRect icon = shownThenSentToTray(window, tray, area);
    QVERIFY(!icon.isEmpty());
    QSignalSpy restores(&area, &TrayIcon::restoreRequested);

    QVERIFY(click(icon.center(), 3, 1));

    // Polled, because a right click can still become a double-click, which must not open the menu.
    QTRY_VERIFY_WITH_TIMEOUT(area.menu().isVisible(), 10000);
    QCOMPARE(restores.count(), 0);
    QVERIFY(tray.inTray());
    QVERIFY(!window.isVisible());
    QStringList texts;
    for (const QAction *a : area.menu().actions())
        texts.append(a->isSeparator() ? QStringLiteral("-") : a->text());
    QCOMPARE(texts, (QStringList{"Restore", "-", "Check for Updates", "Exit"}));
    // The picture of the menu, for looking at it.
    if (const QString shot = qEnvironmentVariable("FROSTWICK_TRAY_MENU_SHOT"); !shot.isEmpty()) {
        // Gives the menu time to be painted before the whole screen is grabbed; this runs only
        // when the variable names a file.
        QTest::qWait(300);
        QVERIFY(QGuiApplication::primaryScreen()->grabWindow(0).save(shot));
    }

    QAction *restore = area.menu().actions().constFirst();
    // actionGeometry is in the menu's own coordinates, while the real pointer needs screen
    // coordinates.
    QVERIFY(click(area.menu().mapToGlobal(area.menu().actionGeometry(restore).center()), 1, 1));
    QTRY_VERIFY_WITH_TIMEOUT(window.isVisible(), 10000);
    QCOMPARE(restores.count(), 1);
    QVERIFY(!tray.inTray());
    QVERIFY(!area.trayIcon()->isVisible());
}

void TrayDesktopTest::rightDoubleClickBringsWindowBack()
{
    QtTrayIcon area{QIcon()};
    MainWindowStandIn window;
    Tray tray(area, window);
    const QRect icon = shownThenSentToTray(window, tray, area);
    QVERIFY(!icon.isEmpty());
    QSignalSpy restores(&area, &TrayIcon::restoreRequested);

    QVERIFY(click(icon.center(), 3, 2));

    QTRY_VERIFY_WITH_TIMEOUT(window.isVisible(), 10000);
    QVERIFY(!window.isMinimized());
    QVERIFY(!tray.inTray());
    QTRY_VERIFY_WITH_TIMEOUT(!area.trayIcon()->isVisible(), 5000);
    QCOMPARE(restores.count(), 1);
    // The first click's menu never opens.
    QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 200);
    // With a double-click interval of 400 ms the wait above is 600 ms, enough for a menu held back
    // by the first click to have shown up.
    QVERIFY(!area.menu().isVisible());
}

void TrayDesktopTest::sendingAgainKeepsOneIconWithFreshTip()
{
    QtTrayIcon area{QIcon()};
    RecordingWindow window;
    Tray tray(area, window);

    tray.sendToTray();
    // Changed while already in the tray, so the new tip can come only from the second send.
    window.title = QStringLiteral("Renamed");
    tray.sendToTray();

    QVERIFY(tray.inTray());
    QCOMPARE(area.host(), DesktopTray::Host::Embedding);
    QVERIFY(area.trayIcon()->isVisible());
    QCOMPARE(area.trayIcon()->toolTip(), QStringLiteral("Renamed"));
    // The area was given a null icon, so this shows that it puts one of its own in place.
    QVERIFY(!area.trayIcon()->icon().isNull());
    tray.restoreFromTray();
    QVERIFY(!area.trayIcon()->isVisible());
    // A balloon over an icon that is not there fails, as with the shell.
    QVERIFY(!area.showBalloon(QStringLiteral("Update"), FourLines.join('\n'), TrayIcon::BalloonIcon::Information, 1));
}

void TrayDesktopTest::cleanupTestCase()
{
    // QtTest runs this even when initTestCase skipped or failed, so the host may never have been
    // started.
    trayer.stop();
}

FROSTWICK_DESKTOP_TEST_MAIN(TrayDesktopTest)
#include "tst_tray_desktop.moc"
