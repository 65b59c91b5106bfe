#include "AlertFakes.h"

#include "alerts/Tray.h"
#include "alerts/TrayTexts.h"
#include "platform/QtTrayIcon.h"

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
    void restoreRequestBringsWindowBack();
    void balloonIconValues_data();
    void balloonIconValues();
    void restoreShowsWindowThenRemovesIcon();
    void withoutNotificationAreaWindowIsOnlyMinimised();
    void restoreReportedByTheWindowItselfIsNotRepeated();
    void sendingAgainKeepsOneIconWithFreshTip();
    void qtAreaActivationsReachTheTray_data();
    void qtAreaActivationsReachTheTray();
};

void TrayTest::addRecordDescribesIconAndHidesWindow()
{
    RecordingTrayIcon icon;
    RecordingWindow window;
    Tray tray(icon, window);
    QVERIFY(!tray.inTray());

    tray.sendToTray();

    QVERIFY(tray.inTray());
    QCOMPARE(icon.kinds(), QList<RecordingTrayIcon::Kind>{RecordingTrayIcon::Show});
    QCOMPARE(icon.calls.first().tooltip, window.title);
    const TrayTexts &d = tray.texts();
    QCOMPARE(d.tip, window.title + QChar() + spaces(128 - window.title.size() - 1));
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
    TrayTexts d;
    d.setTip(caption);
    QCOMPARE(d.tip.size(), TrayTexts::TipChars);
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
    const TrayTexts added = tray.texts();

    tray.showBalloon(FourLines, QStringLiteral("Update"), 1);

    QCOMPARE(icon.kinds(), (QList<RecordingTrayIcon::Kind>{RecordingTrayIcon::Show, RecordingTrayIcon::Balloon}));
    const RecordingTrayIcon::Call &balloon = icon.calls.last();
    QCOMPARE(balloon.title, QStringLiteral("Update"));
    QCOMPARE(balloon.text, FourLines);
    QCOMPARE(balloon.icon, TrayIcon::BalloonIcon::Information);
    QCOMPARE(balloon.timeoutMs, 1);
    const TrayTexts &d = tray.texts();
    QCOMPARE(d.info, FourLines + spaces(256 - FourLines.size()));
    QCOMPARE(d.infoTitle, QStringLiteral("Update") + spaces(64 - 6));
    QCOMPARE(d.infoShown(), FourLines);
    QCOMPARE(d.infoTitleShown(), QStringLiteral("Update"));
    QVERIFY(!d.info.contains(QChar()));

    QCOMPARE(d.tip, added.tip);
    QVERIFY(tray.inTray());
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
    TrayTexts d;
    d.setInfo(text);
    d.setInfoTitle(title);
    QCOMPARE(d.info, infoField);
    QCOMPARE(d.infoTitle, titleField);
    // The shell always terminates a field, so a full one loses its last letter.
    QCOMPARE(d.infoShown(), infoField.trimmed().left(255));
    QCOMPARE(d.infoTitleShown(), titleField.trimmed().left(63));
}

void TrayTest::restoreRequestBringsWindowBack()
{
    RecordingTrayIcon icon;
    RecordingWindow window;
    Tray tray(icon, window);
    tray.sendToTray();
    window.steps.clear();

    icon.doubleClick();

    QVERIFY(!tray.inTray());
    QCOMPARE(window.steps, QStringList{"showNormal"});
}

void TrayTest::balloonIconValues_data()
{
    QTest::addColumn<qint32>("value");
    QTest::addColumn<int>("icon");

    QTest::newRow("none") << 0 << int(TrayIcon::BalloonIcon::None);
    QTest::newRow("information") << 1 << int(TrayIcon::BalloonIcon::Information);
    QTest::newRow("warning") << 2 << int(TrayIcon::BalloonIcon::Warning);
    QTest::newRow("error") << 3 << int(TrayIcon::BalloonIcon::Critical);
    QTest::newRow("user icon") << 4 << int(TrayIcon::BalloonIcon::None);
    // Only the low four bits name the icon; the rest are flags.
    QTest::newRow("information with flags") << 0x11 << int(TrayIcon::BalloonIcon::Information);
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
    window.onShowNormal = [&] { inTrayWhileShowing = tray.inTray(); };

    icon.doubleClick();

    QCOMPARE(window.steps, (QStringList{"minimize", "hide", "showNormal"}));
    QVERIFY(inTrayWhileShowing);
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

    tray.windowRestoredByUser();
    QVERIFY(window.steps.isEmpty());

    tray.sendToTray();
    QCOMPARE(window.steps, QStringList{"minimize"});
    QVERIFY(tray.inTray());
    QCOMPARE(icon.kinds(), QList<RecordingTrayIcon::Kind>{RecordingTrayIcon::Show});

    // Un-minimising from the task bar is the way back here.
    tray.windowRestoredByUser();
    QVERIFY(!tray.inTray());
    QCOMPARE(window.steps, (QStringList{"minimize", "showNormal"}));
    QCOMPARE(icon.kinds(), (QList<RecordingTrayIcon::Kind>{RecordingTrayIcon::Show, RecordingTrayIcon::Hide}));
}

void TrayTest::restoreReportedByTheWindowItselfIsNotRepeated()
{
    RecordingTrayIcon icon;
    RecordingWindow window;
    Tray tray(icon, window);
    // A real window reports its own change of state while being shown.
    window.onShowNormal = [&] { tray.windowRestoredByUser(); };
    tray.sendToTray();

    icon.doubleClick();

    QCOMPARE(window.steps.count(QStringLiteral("showNormal")), 1);
    QCOMPARE(icon.kinds(), (QList<RecordingTrayIcon::Kind>{RecordingTrayIcon::Show, RecordingTrayIcon::Hide}));
    QVERIFY(!tray.inTray());
}

void TrayTest::sendingAgainKeepsOneIconWithFreshTip()
{
    QtTrayIcon area{QIcon()};
    RecordingWindow window;
    Tray tray(area, window);

    tray.sendToTray();
    window.title = QStringLiteral("Renamed");
    tray.sendToTray();

    QVERIFY(tray.inTray());
    QVERIFY(area.trayIcon().isVisible());
    QCOMPARE(area.trayIcon().toolTip(), QStringLiteral("Renamed"));
    QVERIFY(!area.trayIcon().icon().isNull());
    tray.restoreFromTray();
    QVERIFY(!area.trayIcon().isVisible());
    // A balloon over an icon that is not there fails, as with the shell.
    QVERIFY(!area.showBalloon(QStringLiteral("Update"), FourLines, TrayIcon::BalloonIcon::Information, 1));
}

void TrayTest::qtAreaActivationsReachTheTray_data()
{
    QTest::addColumn<int>("reason");
    QTest::addColumn<bool>("restores");

    QTest::newRow("double-click") << int(QSystemTrayIcon::DoubleClick) << true;
    QTest::newRow("single click") << int(QSystemTrayIcon::Trigger) << false;
    QTest::newRow("context") << int(QSystemTrayIcon::Context) << false;
    QTest::newRow("middle") << int(QSystemTrayIcon::MiddleClick) << false;
    QTest::newRow("unknown") << int(QSystemTrayIcon::Unknown) << false;
}

void TrayTest::qtAreaActivationsReachTheTray()
{
    QFETCH(int, reason);
    QFETCH(bool, restores);
    QtTrayIcon area{QIcon()};
    RecordingWindow window;
    Tray tray(area, window);
    tray.sendToTray();

    emit area.trayIcon().activated(QSystemTrayIcon::ActivationReason(reason));

    QCOMPARE(tray.inTray(), !restores);
    QCOMPARE(area.trayIcon().isVisible(), !restores);
}

QTEST_MAIN(TrayTest)
#include "tst_tray.moc"
