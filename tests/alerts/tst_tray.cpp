#include "AlertFakes.h"

#include "alerts/Tray.h"
#include "alerts/TrayIconData.h"
#include "platform/NotificationAreaQt.h"

#include <QSignalSpy>
#include <QTest>

namespace {

const QString FourLines = QStringLiteral(
    "School Name: Lincoln Elementary\r\nSchool Location: Dover\r\n"
    "School Status: Delayed 2 Hours\r\nUpdate Time: 5:45 AM");

QString spaces(int n) { return QString(n, QLatin1Char(' ')); }

} // namespace

class TrayTest : public QObject {
    Q_OBJECT
private slots:
    void addRecordDescribesIconAndHidesWindow();
    void tipIsCutAndTerminated_data();
    void tipIsCutAndTerminated();
    void balloonFillsInfoFieldsAndKeepsTheRest();
    void balloonTextsAreCutToTheirFields_data();
    void balloonTextsAreCutToTheirFields();
    void callbackDecoding_data();
    void callbackDecoding();
    void restoreShowsWindowThenRemovesIcon();
    void withoutNotificationAreaWindowIsOnlyMinimised();
    void restoreReportedByTheWindowItselfIsNotRepeated();
    void sendingAgainKeepsOneIconWithFreshTip();
    void qtAreaActivationsReachTheTray_data();
    void qtAreaActivationsReachTheTray();
};

void TrayTest::addRecordDescribesIconAndHidesWindow()
{
    RecordingNotificationArea area;
    RecordingWindow window;
    Tray tray(area, window);
    QVERIFY(!tray.InTray());

    tray.SendToTray();

    QVERIFY(tray.InTray());
    QCOMPARE(area.messages(), QList<int>{NotificationArea::NIM_ADD});
    const TrayIconData &d = area.calls.first().data;
    QCOMPARE(d.cbSize, 488u);
    QCOMPARE(d.hWnd, 0x1234u);
    QCOMPARE(d.uID, 1u);
    QCOMPARE(d.uFlags, 7u);
    QCOMPARE(d.uCallbackMessage, 512u);
    QCOMPARE(d.hIcon, TrayIconData::ProgramIconHandle);
    QCOMPARE(d.dwState, 0u);
    QCOMPARE(d.dwStateMask, 0u);
    QCOMPARE(d.szTip, window.title + QChar() + spaces(128 - window.title.size() - 1));
    QCOMPARE(d.tipShown(), window.title);
    QCOMPARE(window.steps, (QStringList{"minimize", "hide"}));
}

void TrayTest::tipIsCutAndTerminated_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("nulAt");
    QTest::addColumn<QString>("shown");

    const QString c127 = QString(127, QLatin1Char('c'));
    QTest::newRow("empty") << QString() << 0 << QString();
    QTest::newRow("short") << QStringLiteral("Frostwick") << 9 << QStringLiteral("Frostwick");
    QTest::newRow("fills the field") << c127 << 127 << c127;
    QTest::newRow("one too long") << c127 + QLatin1Char('x') << 127 << c127;
    QTest::newRow("far too long") << QString(300, QLatin1Char('d')) << 127 << QString(127, QLatin1Char('d'));
    // A letter outside the basic plane straddling the cut is dropped whole.
    const QString astral = QString::fromUtf8("\U0001F328");
    QTest::newRow("pair at the cut") << QString(126, QLatin1Char('e')) + astral << 126
                                     << QString(126, QLatin1Char('e'));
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
    TrayIconData d;
    d.setTip(caption);
    QCOMPARE(d.szTip.size(), TrayIconData::TipChars);
    QCOMPARE(d.szTip.count(QChar()), 1);
    QCOMPARE(d.szTip.indexOf(QChar()), nulAt);
    QCOMPARE(d.szTip.mid(nulAt + 1), QString(TrayIconData::TipChars - nulAt - 1, QLatin1Char(' ')));
    QCOMPARE(d.tipShown(), shown);
}

void TrayTest::balloonFillsInfoFieldsAndKeepsTheRest()
{
    RecordingNotificationArea area;
    RecordingWindow window;
    Tray tray(area, window);
    tray.SendToTray();
    const TrayIconData added = area.calls.last().data;

    tray.ShowBalloon(FourLines, QStringLiteral("Update"), 1);

    QCOMPARE(area.messages(), (QList<int>{NotificationArea::NIM_ADD, NotificationArea::NIM_MODIFY}));
    const TrayIconData &d = area.calls.last().data;
    QCOMPARE(d.uFlags, 16u);
    QCOMPARE(d.uTimeout, 1u);
    QCOMPARE(d.dwInfoFlags, 1u);
    QCOMPARE(d.szInfo, FourLines + spaces(256 - FourLines.size()));
    QCOMPARE(d.szInfoTitle, QStringLiteral("Update") + spaces(64 - 6));
    QCOMPARE(d.infoShown(), FourLines);
    QCOMPARE(d.infoTitleShown(), QStringLiteral("Update"));
    QVERIFY(!d.szInfo.contains(QChar()));

    QCOMPARE(d.cbSize, added.cbSize);
    QCOMPARE(d.hWnd, added.hWnd);
    QCOMPARE(d.uID, added.uID);
    QCOMPARE(d.uCallbackMessage, added.uCallbackMessage);
    QCOMPARE(d.hIcon, added.hIcon);
    QCOMPARE(d.szTip, added.szTip);
    QVERIFY(tray.InTray());
}

void TrayTest::balloonTextsAreCutToTheirFields_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("infoField");
    QTest::addColumn<QString>("titleField");

    QTest::newRow("empty") << QString() << QString() << spaces(256) << spaces(64);
    QTest::newRow("exact widths") << QString(256, QLatin1Char('t')) << QString(64, QLatin1Char('u'))
                                  << QString(256, QLatin1Char('t')) << QString(64, QLatin1Char('u'));
    QTest::newRow("too long") << QString(400, QLatin1Char('t')) << QString(90, QLatin1Char('u'))
                              << QString(256, QLatin1Char('t')) << QString(64, QLatin1Char('u'));
}

void TrayTest::balloonTextsAreCutToTheirFields()
{
    QFETCH(QString, text);
    QFETCH(QString, title);
    QFETCH(QString, infoField);
    QFETCH(QString, titleField);
    TrayIconData d;
    d.setInfo(text);
    d.setInfoTitle(title);
    QCOMPARE(d.szInfo, infoField);
    QCOMPARE(d.szInfoTitle, titleField);
    // The shell always terminates a field, so a full one loses its last letter.
    QCOMPARE(d.infoShown(), infoField.trimmed().left(255));
    QCOMPARE(d.infoTitleShown(), titleField.trimmed().left(63));
}

void TrayTest::callbackDecoding_data()
{
    QTest::addColumn<quint32>("message");
    QTest::addColumn<qint32>("lParam");
    QTest::addColumn<qint32>("decoded");
    QTest::addColumn<bool>("restores");

    QTest::newRow("left double-click") << 512u << 515 << 515 << true;
    QTest::newRow("right double-click") << 512u << 518 << 518 << true;
    QTest::newRow("high word ignored") << 512u << qint32(0x7FFF0000 | 515) << 515 << true;
    QTest::newRow("negative high word") << 512u << qint32(0xFFFF0000u | 518u) << 518 << true;
    for (int m : {512, 513, 514, 516, 517, 519, 520})
        QTest::addRow("mouse message %d", m) << 512u << m << m << false;
    QTest::newRow("high word alone") << 512u << qint32(515 << 16) << 0 << false;
}

void TrayTest::callbackDecoding()
{
    QFETCH(quint32, message);
    QFETCH(qint32, lParam);
    QFETCH(qint32, decoded);
    QFETCH(bool, restores);
    RecordingNotificationArea area;
    RecordingWindow window;
    Tray tray(area, window);
    tray.SendToTray();
    window.steps.clear();

    area.click(message, lParam);

    QCOMPARE(tray.TrayMessage(), decoded);
    QCOMPARE(tray.InTray(), !restores);
    QCOMPARE(window.steps.contains(QStringLiteral("showNormal")), restores);

    // Any other window message is not the tray's and is not decoded.
    Tray other(area, window);
    other.WindowMessage(513, 515);
    QCOMPARE(other.TrayMessage(), 0);
}

void TrayTest::restoreShowsWindowThenRemovesIcon()
{
    RecordingNotificationArea area;
    RecordingWindow window;
    Tray tray(area, window);
    tray.SendToTray();
    const TrayIconData added = area.calls.last().data;
    bool inTrayWhileShowing = false;
    window.onShowNormal = [&] { inTrayWhileShowing = tray.InTray(); };

    area.click(512, 515);

    QCOMPARE(window.steps, (QStringList{"minimize", "hide", "showNormal"}));
    QVERIFY(inTrayWhileShowing);
    QCOMPARE(area.messages(), (QList<int>{NotificationArea::NIM_ADD, NotificationArea::NIM_DELETE}));
    QCOMPARE(area.calls.last().data.uID, added.uID);
    QCOMPARE(area.calls.last().data.hWnd, added.hWnd);
    QVERIFY(!tray.InTray());

    // The shell refusing the removal changes nothing about the flag.
    area.answer = false;
    tray.SendToTray();
    tray.RestoreFromTray();
    QVERIFY(!tray.InTray());
}

void TrayTest::withoutNotificationAreaWindowIsOnlyMinimised()
{
    RecordingNotificationArea area;
    area.available = false;
    area.answer = false;
    RecordingWindow window;
    Tray tray(area, window);

    tray.WindowRestoredByUser();
    QVERIFY(window.steps.isEmpty());

    tray.SendToTray();
    QCOMPARE(window.steps, QStringList{"minimize"});
    QVERIFY(tray.InTray());
    QCOMPARE(area.messages(), QList<int>{NotificationArea::NIM_ADD});

    // Un-minimising from the task bar is the way back here.
    tray.WindowRestoredByUser();
    QVERIFY(!tray.InTray());
    QCOMPARE(window.steps, (QStringList{"minimize", "showNormal"}));
    QCOMPARE(area.messages(), (QList<int>{NotificationArea::NIM_ADD, NotificationArea::NIM_DELETE}));
}

void TrayTest::restoreReportedByTheWindowItselfIsNotRepeated()
{
    RecordingNotificationArea area;
    RecordingWindow window;
    Tray tray(area, window);
    // A real window reports its own change of state while being shown.
    window.onShowNormal = [&] { tray.WindowRestoredByUser(); };
    tray.SendToTray();

    area.click(512, 518);

    QCOMPARE(window.steps.count(QStringLiteral("showNormal")), 1);
    QCOMPARE(area.messages(), (QList<int>{NotificationArea::NIM_ADD, NotificationArea::NIM_DELETE}));
    QVERIFY(!tray.InTray());
}

void TrayTest::sendingAgainKeepsOneIconWithFreshTip()
{
    QtNotificationArea area{QIcon()};
    RecordingWindow window;
    Tray tray(area, window);

    tray.SendToTray();
    window.title = QStringLiteral("Renamed");
    tray.SendToTray();

    QVERIFY(tray.InTray());
    QVERIFY(area.trayIcon().isVisible());
    QCOMPARE(area.trayIcon().toolTip(), QStringLiteral("Renamed"));
    QVERIFY(!area.trayIcon().icon().isNull());
    tray.RestoreFromTray();
    QVERIFY(!area.trayIcon().isVisible());
    // Changing an icon that is not there fails, as with the shell.
    QVERIFY(!area.ShellNotifyIcon(NotificationArea::NIM_MODIFY, tray.record()));
}

void TrayTest::qtAreaActivationsReachTheTray_data()
{
    QTest::addColumn<int>("reason");
    QTest::addColumn<qint32>("decoded");
    QTest::addColumn<bool>("restores");

    QTest::newRow("double-click") << int(QSystemTrayIcon::DoubleClick) << 515 << true;
    QTest::newRow("single click") << int(QSystemTrayIcon::Trigger) << 514 << false;
    QTest::newRow("context") << int(QSystemTrayIcon::Context) << 517 << false;
    QTest::newRow("middle") << int(QSystemTrayIcon::MiddleClick) << 520 << false;
    QTest::newRow("unknown") << int(QSystemTrayIcon::Unknown) << 512 << false;
}

void TrayTest::qtAreaActivationsReachTheTray()
{
    QFETCH(int, reason);
    QFETCH(qint32, decoded);
    QFETCH(bool, restores);
    QtNotificationArea area{QIcon()};
    RecordingWindow window;
    Tray tray(area, window);
    tray.SendToTray();

    emit area.trayIcon().activated(QSystemTrayIcon::ActivationReason(reason));

    QCOMPARE(tray.TrayMessage(), decoded);
    QCOMPARE(tray.InTray(), !restores);
    QCOMPARE(area.trayIcon().isVisible(), !restores);
}

QTEST_MAIN(TrayTest)
#include "tst_tray.moc"
