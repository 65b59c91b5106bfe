/*
 * Checks how a program window goes to the notification area and comes back. Most tests drive a
 * Tray built on two recording fakes, one standing for the icon and one for the window. They raise
 * an event through the tray, the icon or the window, then compare the ordered steps and icon calls
 * the fakes noted and the inTray() flag. The remaining tests take the pieces by themselves: the
 * fixed-width texts, the balloon icon values, the Qt icon with its menu, the click decisions and
 * the escaping of balloon text. Each test builds its own objects, so no state passes from one to
 * the next.
 */
#include "AlertFakes.h"

#include "Tray.h"
#include "TrayTexts.h"
#include "QtTrayIcon.h"
#include "TrayClicks.h"

#include <QAction>

#include <QSignalSpy>
#include <QTest>

namespace {

// 109 characters with its three CR LF pairs, so it fits the 256-character info field with 147
// spaces of padding.
const QString FourLines = QStringLiteral(
    "School Name: Lincoln Elementary\r\nSchool Location: Dover\r\n"
    "School Status: Delayed 2 Hours\r\nUpdate Time: 5:45 AM");

QString spaces(int n) { return QString(n, QLatin1Char(' ')); }

} // namespace

// Qt Test calls the private slots in the order declared here. A slot ending in _data is not a test
// itself: it fills the table for the slot of the same name, which then runs once per row.
class TrayTest : public QObject {
    Q_OBJECT
private slots:
    void addRecordDescribesIconAndHidesWindow();
    void tipIsCutAndTerminated_data();
    void tipIsCutAndTerminated();
    void balloonFillsInfoFieldsAndKeepsTheRest();
    void balloonTextsAreCutToTheirFields_data();
    void balloonTextsAreCutToTheirFields();
    void restoreRequestBringsWindowBack();
    void balloonIconValues_data();
    void balloonIconValues();
    void restoreShowsWindowThenRemovesIcon();
    void withoutNotificationAreaWindowIsOnlyMinimised();
    void restoreReportedByTheWindowItselfIsNotRepeated();
    void trayComingUpLaterHidesTheMinimisedWindow();
    void trayGoingAwayLeavesTheWindowMinimisedUntilItComesBack();
    void stateReportOfTheHiddenWindowKeepsItInTheTray_data();
    void stateReportOfTheHiddenWindowKeepsItInTheTray();
    void quickRestoreIsTheUsersUnlessFirstShownMinimised_data();
    void quickRestoreIsTheUsersUnlessFirstShownMinimised();
    void qtAreaWithoutTrayMakesNoIcon();
    void menuHoldsRestoreThenTheGivenCommands();
    void clicksPerHost_data();
    void clicksPerHost();
    void qtActivationsAsClicks();
    void balloonBodyForMarkupServers_data();
    void balloonBodyForMarkupServers();
};

void TrayTest::addRecordDescribesIconAndHidesWindow()
{
    RecordingTrayIcon icon;
    RecordingWindow window;
    Tray tray(icon, window);
    QVERIFY(!tray.inTray());

    // With a notification area present, the window is minimised first and hidden second, and the
    // icon is asked for once.
    tray.sendToTray();

    QVERIFY(tray.inTray());
    QCOMPARE(icon.kinds(), QList<RecordingTrayIcon::Kind>{RecordingTrayIcon::Show});
    QCOMPARE(icon.calls.first().tooltip, window.title);
    const TrayTexts &d = tray.texts();
    // The tip field is 128 characters wide: the title, one NUL, then spaces up to the end. This
    // sum holds only while the fake's title has at most 127 characters, since the NUL needs a
    // place too.
    QCOMPARE(d.tip, window.title + QChar() + spaces(128 - window.title.size() - 1));
    QCOMPARE(d.tipShown(), window.title);
    QCOMPARE(window.steps, (QStringList{"minimize", "hideToTray"}));
}

void TrayTest::tipIsCutAndTerminated_data()
{
    QTest::addColumn<QString>("caption");
    // Index of the terminating NUL, which is also the length of the caption kept after the cut.
    QTest::addColumn<int>("nulAt");
    QTest::addColumn<QString>("shown");

    const QString c127 = QString(127, QLatin1Char('c'));
    QTest::newRow("empty") << QString() << 0 << QString();
    QTest::newRow("short") << QStringLiteral("Frostwick") << 9 << QStringLiteral("Frostwick");
    // 127 is the longest caption kept whole: the NUL takes index 127, the last of the field, and
    // no padding follows.
    QTest::newRow("fills the field") << c127 << 127 << c127;
    QTest::newRow("one too long") << c127 + QLatin1Char('x') << 127 << c127;
    QTest::newRow("far too long") << QString(300, QLatin1Char('d')) << 127 << QString(127, QLatin1Char('d'));
    // A letter outside the basic plane straddling the cut is dropped whole.
    const QString astral = QString::fromUtf8("\U0001F328");
    // 126 letters and a surrogate pair make 128 units. Cutting at 127 would keep half of the pair,
    // so the text ends at 126, with the NUL there and one space after it.
    QTest::newRow("pair at the cut") << QString(126, QLatin1Char('e')) + astral << 126
                                     << QString(126, QLatin1Char('e'));
    // Here the pair fills units 125 and 126 and ends exactly at the cut, so it stays and only the
    // z is lost.
    QTest::newRow("pair before the cut") << QString(125, QLatin1Char('e')) + astral + QLatin1Char('z') << 127
                                         << QString(125, QLatin1Char('e')) + astral;
    // Spaces typed at the end of a caption are padding to the shell.
    QTest::newRow("trailing spaces") << QStringLiteral("Frostwick  ") << 11 << QStringLiteral("Frostwick");
}

void TrayTest::tipIsCutAndTerminated()
{
    QFETCH(QString, caption);
    QFETCH(int, nulAt);
    QFETCH(QString, shown);
    TrayTexts d;
    d.setTip(caption);
    QCOMPARE(d.tip.size(), TrayTexts::TipChars);
    // Exactly one NUL: the padding after it must be spaces, not zeros.
    QCOMPARE(d.tip.count(QChar()), 1);
    QCOMPARE(d.tip.indexOf(QChar()), nulAt);
    QCOMPARE(d.tip.mid(nulAt + 1), QString(TrayTexts::TipChars - nulAt - 1, QLatin1Char(' ')));
    QCOMPARE(d.tipShown(), shown);
}

void TrayTest::balloonFillsInfoFieldsAndKeepsTheRest()
{
    RecordingTrayIcon icon;
    RecordingWindow window;
    Tray tray(icon, window);
    tray.sendToTray();
    // A copy taken before the balloon, so that the tip can be compared with its earlier value
    // below.
    const TrayTexts added = tray.texts();

    tray.showBalloon(FourLines, QStringLiteral("Update"), 1);

    QCOMPARE(icon.kinds(), (QList<RecordingTrayIcon::Kind>{RecordingTrayIcon::Show, RecordingTrayIcon::Balloon}));
    const RecordingTrayIcon::Call &balloon = icon.calls.last();
    QCOMPARE(balloon.title, QStringLiteral("Update"));
    QCOMPARE(balloon.text, FourLines);
    // The third argument above, 1, is the icon value that maps to Information.
    QCOMPARE(balloon.icon, TrayIcon::BalloonIcon::Information);
    // The timeout handed to the icon is 1 ms here.
    QCOMPARE(balloon.timeoutMs, 1);
    const TrayTexts &d = tray.texts();
    // Unlike the tip, the info fields are padded with spaces straight after the text and hold no
    // NUL.
    QCOMPARE(d.info, FourLines + spaces(256 - FourLines.size()));
    QCOMPARE(d.infoTitle, QStringLiteral("Update") + spaces(64 - 6));
    QCOMPARE(d.infoShown(), FourLines);
    QCOMPARE(d.infoTitleShown(), QStringLiteral("Update"));
    QVERIFY(!d.info.contains(QChar()));

    // A balloon writes only its own two fields; the tip set by sendToTray() stays as it was.
    QCOMPARE(d.tip, added.tip);
    QVERIFY(tray.inTray());
}

void TrayTest::balloonTextsAreCutToTheirFields_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("infoField");
    QTest::addColumn<QString>("titleField");

    // Empty texts still give full-width fields, all spaces, so an earlier balloon's text could not
    // show through.
    QTest::newRow("empty") << QString() << QString() << spaces(256) << spaces(64);
    QTest::newRow("exact widths") << QString(256, QLatin1Char('t')) << QString(64, QLatin1Char('u'))
                                  << QString(256, QLatin1Char('t')) << QString(64, QLatin1Char('u'));
    // 400 and 90 characters are cut to the widths of 256 and 64.
    QTest::newRow("too long") << QString(400, QLatin1Char('t')) << QString(90, QLatin1Char('u'))
                              << QString(256, QLatin1Char('t')) << QString(64, QLatin1Char('u'));
}

void TrayTest::balloonTextsAreCutToTheirFields()
{
    QFETCH(QString, text);
    QFETCH(QString, title);
    QFETCH(QString, infoField);
    QFETCH(QString, titleField);
    TrayTexts d;
    d.setInfo(text);
    d.setInfoTitle(title);
    QCOMPARE(d.info, infoField);
    QCOMPARE(d.infoTitle, titleField);
    // The shell always terminates a field, so a full one loses its last letter.
    QCOMPARE(d.infoShown(), infoField.trimmed().left(255));
    // The same rule for the title: 64 letters in the field show as 63. A shorter title loses
    // nothing but its padding.
    QCOMPARE(d.infoTitleShown(), titleField.trimmed().left(63));
}

void TrayTest::restoreRequestBringsWindowBack()
{
    RecordingTrayIcon icon;
    RecordingWindow window;
    Tray tray(icon, window);
    tray.sendToTray();
    // Drops the minimize and hideToTray steps, so that only what the double-click causes is
    // compared.
    window.steps.clear();

    icon.doubleClick();

    QVERIFY(!tray.inTray());
    QCOMPARE(window.steps, QStringList{"showRestored"});
}

void TrayTest::balloonIconValues_data()
{
    QTest::addColumn<qint32>("value");
    // The enum is carried as int, so the test casts the function's answer before comparing.
    QTest::addColumn<int>("icon");

    QTest::newRow("none") << 0 << int(TrayIcon::BalloonIcon::None);
    QTest::newRow("information") << 1 << int(TrayIcon::BalloonIcon::Information);
    QTest::newRow("warning") << 2 << int(TrayIcon::BalloonIcon::Warning);
    QTest::newRow("error") << 3 << int(TrayIcon::BalloonIcon::Critical);
    // 4 has no counterpart among the balloon icons and falls back to None.
    QTest::newRow("user icon") << 4 << int(TrayIcon::BalloonIcon::None);
    // Only the low four bits name the icon; the rest are flags.
    QTest::newRow("information with flags") << 0x11 << int(TrayIcon::BalloonIcon::Information);
    // The low four bits of -1 are all set, giving 15, which names no icon. A negative value must
    // therefore end as None and not as an error.
    QTest::newRow("negative") << -1 << int(TrayIcon::BalloonIcon::None);
}

void TrayTest::balloonIconValues()
{
    QFETCH(qint32, value);
    QFETCH(int, icon);
    QCOMPARE(int(Tray::balloonIconFor(value)), icon);
}

void TrayTest::restoreShowsWindowThenRemovesIcon()
{
    RecordingTrayIcon icon;
    RecordingWindow window;
    Tray tray(icon, window);
    tray.sendToTray();
    bool inTrayWhileShowing = false;
    // Reads the flag from inside showRestored, the one moment when the order of the restore can be
    // seen from outside. It must be set before the double-click.
    window.onShowRestored = [&] { inTrayWhileShowing = tray.inTray(); };

    icon.doubleClick();

    QCOMPARE(window.steps, (QStringList{"minimize", "hideToTray", "showRestored"}));
    // The flag is still set while the window is being shown and is cleared afterwards. Code called
    // from showRestored therefore still finds the program in the tray.
    QVERIFY(inTrayWhileShowing);
    // The icon is removed on restore, as the second and last call.
    QCOMPARE(icon.kinds(), (QList<RecordingTrayIcon::Kind>{RecordingTrayIcon::Show, RecordingTrayIcon::Hide}));
    QVERIFY(!tray.inTray());

    // The desktop refusing the removal changes nothing about the flag.
    icon.answer = false;
    tray.sendToTray();
    tray.restoreFromTray();
    QVERIFY(!tray.inTray());
}

void TrayTest::withoutNotificationAreaWindowIsOnlyMinimised()
{
    RecordingTrayIcon icon;
    icon.available = false;
    icon.answer = false;
    RecordingWindow window;
    Tray tray(icon, window);

    // Before anything was sent to the tray, a restore report is ignored: no step reaches the
    // window.
    tray.windowRestoredByUser();
    QVERIFY(window.steps.isEmpty());

    tray.sendToTray();
    QCOMPARE(window.steps, QStringList{"minimize"});
    // The flag says that the program was sent to the tray, not that an icon is visible. It is set
    // even though no notification area exists.
    QVERIFY(tray.inTray());
    // The icon is asked for all the same, and the window is not hidden, since nothing could bring
    // it back.
    QCOMPARE(icon.kinds(), QList<RecordingTrayIcon::Kind>{RecordingTrayIcon::Show});

    // Un-minimising from the task bar is the way back here.
    tray.windowRestoredByUser();
    QVERIFY(!tray.inTray());
    QCOMPARE(window.steps, (QStringList{"minimize", "showRestored"}));
    QCOMPARE(icon.kinds(), (QList<RecordingTrayIcon::Kind>{RecordingTrayIcon::Show, RecordingTrayIcon::Hide}));
}

void TrayTest::restoreReportedByTheWindowItselfIsNotRepeated()
{
    RecordingTrayIcon icon;
    RecordingWindow window;
    Tray tray(icon, window);
    // A real window reports its own change of state while being shown.
    window.onShowRestored = [&] { tray.windowRestoredByUser(); };
    tray.sendToTray();

    icon.doubleClick();

    QCOMPARE(window.steps.count(QStringLiteral("showRestored")), 1);
    QCOMPARE(icon.kinds(), (QList<RecordingTrayIcon::Kind>{RecordingTrayIcon::Show, RecordingTrayIcon::Hide}));
    QVERIFY(!tray.inTray());
}

void TrayTest::trayComingUpLaterHidesTheMinimisedWindow()
{
    RecordingTrayIcon icon;
    icon.available = false;
    icon.answer = false;
    RecordingWindow window;
    Tray tray(icon, window);

    // Not in the tray: a tray coming up changes nothing.
    icon.trayComesUp();
    QVERIFY(window.steps.isEmpty());

    // Takes the area away again, so that sendToTray() below starts without one.
    icon.available = false;
    tray.sendToTray();
    QCOMPARE(window.steps, QStringList{"minimize"});
    // The window was minimised but not hidden. Once an area appears, the missing hideToTray step
    // is made up, without minimising again.
    icon.trayComesUp();
    QCOMPARE(window.steps, (QStringList{"minimize", "hideToTray"}));
    QVERIFY(tray.inTray());
    icon.trayComesUp();   // the same tray again: the window is hidden once
    QCOMPARE(window.steps.count(QStringLiteral("hideToTray")), 1);

    // Hidden, the window's own state changes are not the user's: only the
    // icon brings it back.
    tray.windowRestoredByUser();
    QVERIFY(tray.inTray());
    icon.doubleClick();
    QVERIFY(!tray.inTray());
    QCOMPARE(window.steps, (QStringList{"minimize", "hideToTray", "showRestored"}));
}

void TrayTest::trayGoingAwayLeavesTheWindowMinimisedUntilItComesBack()
{
    RecordingTrayIcon icon;
    RecordingWindow window;
    Tray tray(icon, window);

    // Not in the tray: the window stays as it is.
    icon.trayGoesAway();
    QVERIFY(window.steps.isEmpty());
    // Brings the area back without announcing it, so that sendToTray() finds one and hides the
    // window.
    icon.available = true;

    tray.sendToTray();
    QCOMPARE(window.steps, (QStringList{"minimize", "hideToTray"}));
    // Puts the fake in the state of a hidden window before the area disappears.
    window.onScreen = false;
    icon.trayGoesAway();
    // With the icon gone a hidden window would be out of reach, so it returns to the task bar
    // minimised. The program still counts as being in the tray.
    QCOMPARE(window.steps, (QStringList{"minimize", "hideToTray", "minimize"}));
    QVERIFY(tray.inTray());
    icon.trayGoesAway();   // told twice: minimised once
    // One minimize comes from sendToTray() and one from the first loss of the area; the second
    // notice adds none.
    QCOMPARE(window.steps.count(QStringLiteral("minimize")), 2);

    icon.trayComesUp();
    QCOMPARE(window.steps, (QStringList{"minimize", "hideToTray", "minimize", "hideToTray"}));
    QVERIFY(tray.inTray());

    // Gone again: the window manager mapping the hidden window minimised may
    // report it restored at once, as it does a window first shown so; that
    // is not the user, and the window is minimised again.
    icon.trayGoesAway();
    window.onScreen = true;
    tray.windowRestoredByUser();
    QVERIFY(tray.inTray());
    // Of the last two minimize steps, the first answers the loss of the area and the second
    // answers the restore report.
    QCOMPARE(window.steps, (QStringList{"minimize", "hideToTray", "minimize", "hideToTray", "minimize", "minimize"}));
}

// The window manager reports the window's state after the program changed
// it, which reads as a restore: of the hidden window, and of one it was
// mapping minimised (no tray) and had not shown. The program stays in the tray.
void TrayTest::stateReportOfTheHiddenWindowKeepsItInTheTray_data()
{
    QTest::addColumn<bool>("trayAvailable");
    QTest::newRow("hidden in the tray") << true;
    QTest::newRow("minimised, never on screen") << false;
}

void TrayTest::stateReportOfTheHiddenWindowKeepsItInTheTray()
{
    QFETCH(bool, trayAvailable);
    RecordingTrayIcon icon;
    icon.available = trayAvailable;
    RecordingWindow window;
    // The window has not been on screen when the program starts in the tray, nor when the report
    // comes.
    window.onScreen = false;
    Tray tray(icon, window);
    tray.startInTray();

    tray.windowRestoredByUser();

    QVERIFY(tray.inTray());
    // With an area the report adds no step, because the window is hidden. Without one the window
    // is minimised a second time, to undo what the report describes.
    QCOMPARE(window.steps, (trayAvailable ? QStringList{"minimize", "hideToTray"} : QStringList{"minimize", "minimize"}));
    QCOMPARE(icon.kinds(), QList<RecordingTrayIcon::Kind>{RecordingTrayIcon::Show});
}

// No notification area, and the window system still tells the window
// minimised when it is sent to the tray (Mutter does, for a moment after it
// mapped it). Sent from the window, the user had it on screen, so its
// restore from the task bar at once is the user's; at start-up it is the
// window manager settling, and the window is minimised again.
void TrayTest::quickRestoreIsTheUsersUnlessFirstShownMinimised_data()
{
    QTest::addColumn<bool>("fromTheWindow");
    QTest::newRow("sent from the window") << true;
    QTest::newRow("started in the tray") << false;
}

void TrayTest::quickRestoreIsTheUsersUnlessFirstShownMinimised()
{
    QFETCH(bool, fromTheWindow);
    RecordingTrayIcon icon;
    icon.available = false;
    RecordingWindow window;
    // Both rows begin with the window not on screen, so what the window system says at this moment
    // cannot tell them apart. Only the choice between sendToTray() and startInTray() does.
    window.onScreen = false;
    Tray tray(icon, window);
    if (fromTheWindow)
        tray.sendToTray();
    else
        tray.startInTray();

    // The window must be on screen before the report is made; the report itself is the same call
    // in both rows.
    window.onScreen = true;
    tray.windowRestoredByUser();

    QCOMPARE(tray.inTray(), !fromTheWindow);
    // Sent from the window: minimize, showRestored, and the flag is cleared. Started in the tray:
    // minimize, minimize, and the flag stays.
    QCOMPARE(window.steps, (QStringList{"minimize", fromTheWindow ? "showRestored" : "minimize"}));
}

// Offscreen there is no notification area: no icon is made (Qt would settle
// its kind for good), and a balloon needs the icon to be wanted.
void TrayTest::qtAreaWithoutTrayMakesNoIcon()
{
    // The braces matter: with round brackets this line would declare a function taking a function
    // that returns QIcon.
    QtTrayIcon area{QIcon()};
    // QSKIP leaves the test function at once, so nothing below runs where a notification area
    // exists.
    if (area.isAvailable())
        QSKIP("this platform has a notification area (Windows always does)");
    RecordingWindow window;
    Tray tray(area, window);

    tray.sendToTray();

    QCOMPARE(window.steps, QStringList{"minimize"});
    QVERIFY(!area.trayIcon());
    QCOMPARE(area.host(), DesktopTray::Host::None);
    tray.restoreFromTray();
    // After the restore there is no icon to remove, and hide() reports that with false.
    QVERIFY(!area.hide());
    QVERIFY(!area.showBalloon(QStringLiteral("Update"), FourLines, TrayIcon::BalloonIcon::Information, 1));
}

void TrayTest::menuHoldsRestoreThenTheGivenCommands()
{
    QtTrayIcon area{QIcon()};
    QAction update(QStringLiteral("Check for Updates"));
    QAction exit(QStringLiteral("Exit"));
    // Both actions live on the test's stack, and the menu shows these very objects, as the pointer
    // comparisons below check.
    area.setMenuActions({&update, &exit});
    QSignalSpy restores(&area, &TrayIcon::restoreRequested);
    QSignalSpy exits(&exit, &QAction::triggered);

    const QList<QAction *> items = area.menu().actions();
    // Restore, a separator and the two given commands, in the order given.
    QCOMPARE(items.size(), 4);
    QCOMPARE(items.at(0)->text(), QStringLiteral("Restore"));
    QVERIFY(items.at(1)->isSeparator());
    QCOMPARE(items.at(2), &update);
    QCOMPARE(items.at(3), &exit);

    // Choosing Restore only emits the signal here. No Tray is connected, so no window is involved.
    items.at(0)->trigger();
    QCOMPARE(restores.count(), 1);
    items.at(3)->trigger();
    QCOMPARE(exits.count(), 1);
}

using Click = TrayClicks::Click;
using Outcome = TrayClicks::Outcome;
using Clicks = QList<QPair<Click, int>>;   // click, milliseconds since the first one

// Each row gives a host, a series of clicks and one expected outcome per click. With an embedding
// host, left double-clicks and pairs of right clicks restore; with a status notifier, one left or
// middle click is enough.
void TrayTest::clicksPerHost_data()
{
    QTest::addColumn<TrayClicks::Host>("host");
    QTest::addColumn<Clicks>("clicks");
    QTest::addColumn<QList<Outcome>>("outcomes");
    const auto embedding = TrayClicks::Host::Embedding;
    const auto statusNotifier = TrayClicks::Host::StatusNotifier;

    QTest::newRow("embedding: left double-click") << embedding << Clicks{{Click::LeftDouble, 0}} << QList{Outcome::Restore};
    QTest::newRow("embedding: single click") << embedding << Clicks{{Click::Left, 0}} << QList{Outcome::Nothing};
    QTest::newRow("embedding: middle") << embedding << Clicks{{Click::Middle, 0}} << QList{Outcome::Nothing};
    // A first right click cannot yet be told from the start of a double-click, so the menu is put
    // off until the interval has passed.
    QTest::newRow("embedding: right click opens the menu later")
        << embedding << Clicks{{Click::Right, 0}} << QList{Outcome::MenuAfterInterval};
    // The interval counts as inclusive: 400 ms apart is still a pair, 401 ms in the next row is
    // not.
    QTest::newRow("embedding: right double-click")
        << embedding << Clicks{{Click::Right, 0}, {Click::Right, 400}} << QList{Outcome::MenuAfterInterval, Outcome::Restore};
    QTest::newRow("embedding: right clicks too far apart")
        << embedding << Clicks{{Click::Right, 0}, {Click::Right, 401}}
        << QList{Outcome::MenuAfterInterval, Outcome::MenuAfterInterval};
    // A pair uses up both clicks. The click at 200 is only 100 ms after the one before it, yet it
    // begins anew instead of restoring again.
    QTest::newRow("embedding: third right click starts a new pair")
        << embedding << Clicks{{Click::Right, 0}, {Click::Right, 100}, {Click::Right, 200}}
        << QList{Outcome::MenuAfterInterval, Outcome::Restore, Outcome::MenuAfterInterval};
    // Only a right click can be the first half of a right pair; the left click 100 ms earlier does
    // not count.
    QTest::newRow("embedding: left then right is no pair")
        << embedding << Clicks{{Click::Left, 0}, {Click::Right, 100}} << QList{Outcome::Nothing, Outcome::MenuAfterInterval};
    QTest::newRow("status notifier: Activate") << statusNotifier << Clicks{{Click::Left, 0}} << QList{Outcome::Restore};
    QTest::newRow("status notifier: SecondaryActivate") << statusNotifier << Clicks{{Click::Middle, 0}} << QList{Outcome::Restore};
    QTest::newRow("status notifier: context menu is the host's")
        << statusNotifier << Clicks{{Click::Right, 0}, {Click::Right, 100}} << QList{Outcome::Nothing, Outcome::Nothing};
}

void TrayTest::clicksPerHost()
{
    QFETCH(TrayClicks::Host, host);
    QFETCH(Clicks, clicks);
    QFETCH(QList<Outcome>, outcomes);
    // One object serves the whole row, because it has to remember the previous click. 400 is the
    // double-click interval in milliseconds.
    TrayClicks decide(host, 400);
    QList<Outcome> got;
    for (const auto &[click, atMs] : clicks)
        got.append(decide.clicked(click, 5000 + atMs));
    QCOMPARE(got, outcomes);
}

void TrayTest::qtActivationsAsClicks()
{
    QCOMPARE(QtTrayIcon::clickFor(QSystemTrayIcon::Trigger), std::optional<Click>(Click::Left));
    QCOMPARE(QtTrayIcon::clickFor(QSystemTrayIcon::DoubleClick), std::optional<Click>(Click::LeftDouble));
    QCOMPARE(QtTrayIcon::clickFor(QSystemTrayIcon::Context), std::optional<Click>(Click::Right));
    QCOMPARE(QtTrayIcon::clickFor(QSystemTrayIcon::MiddleClick), std::optional<Click>(Click::Middle));
    // An unknown activation gives no click at all, so a caller has to test the optional before
    // using its value.
    QCOMPARE(QtTrayIcon::clickFor(QSystemTrayIcon::Unknown), std::optional<Click>(std::nullopt));
}

// The markup body is for servers that read markup, the plain body for the others. Both have CR LF
// turned into LF, but only the first is escaped.
void TrayTest::balloonBodyForMarkupServers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("markupBody");
    QTest::addColumn<QString>("plainBody");
    QTest::newRow("plain") << "School Name: Lincoln Elementary" << "School Name: Lincoln Elementary"
                           << "School Name: Lincoln Elementary";
    QTest::newRow("ampersand") << "St. Mary & Joseph" << "St. Mary &amp; Joseph" << "St. Mary & Joseph";
    QTest::newRow("angle brackets") << "Grades <K-8> closed" << "Grades &lt;K-8&gt; closed" << "Grades <K-8> closed";
    // The text is taken literally even where it looks escaped already: &amp; becomes &amp;amp;, so
    // that the reader sees the characters that were in the text.
    QTest::newRow("looks like markup") << "<b>Open</b> &amp;" << "&lt;b&gt;Open&lt;/b&gt; &amp;amp;"
                                       << "<b>Open</b> &amp;";
    // The detail lines, joined for the Windows balloon; a lone CR or LF stays.
    QTest::newRow("CR LF line ends") << "School Name: A & B\r\nSchool Location: Dover\r\n"
                                     << "School Name: A &amp; B\nSchool Location: Dover\n"
                                     << "School Name: A & B\nSchool Location: Dover\n";
    // Only the pair CR LF is replaced. Removing every CR instead would join a and b here.
    QTest::newRow("lone CR and LF") << "a\rb\nc" << "a\rb\nc" << "a\rb\nc";
}

void TrayTest::balloonBodyForMarkupServers()
{
    QFETCH(QString, text);
    QFETCH(QString, markupBody);
    QFETCH(QString, plainBody);
    QCOMPARE(NotificationService::body(text, true), markupBody);
    QCOMPARE(NotificationService::body(text, false), plainBody);
}

// Supplies main() with the Qt application object that the menu and icon tests need. The moc output
// is included below because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TrayTest)
#include "tst_tray.moc"
